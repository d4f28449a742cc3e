# `cmake --install`: kdj in bin/, the plug-in and the stand-in host library it
# runs on in a folder of their own under lib/, which kdj finds from where it is
# (its run path and its default plug-in both relative to its own file), so the
# installed tree works under any prefix and wherever it is moved; the docs,
# the manual page and bash completion under share/.

set(KDJ_INSTALL_PLUGINDIR ${CMAKE_INSTALL_LIBDIR}/kdj)
set(KDJ_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kdj)
file(RELATIVE_PATH plugin_from_program /${CMAKE_INSTALL_BINDIR} /${KDJ_INSTALL_PLUGINDIR})
target_compile_definitions(kdj PRIVATE KDJ_INSTALLED_PLUGIN_FOLDER="${plugin_from_program}")
set_target_properties(kdj PROPERTIES INSTALL_RPATH "$ORIGIN/${plugin_from_program}")
# The plug-in finds the host library beside itself, as in the build tree.
set_target_properties(KDJ PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS kdj RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT kdj)
install(TARGETS KDJ SysFuncs LIBRARY DESTINATION ${KDJ_INSTALL_PLUGINDIR} COMPONENT kdj)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${KDJ_INSTALL_DOCDIR} COMPONENT kdj)
# In docs/ as in the source tree, so that the README's links hold.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${KDJ_INSTALL_DOCDIR}/docs COMPONENT kdj
        FILES_MATCHING PATTERN "*.md")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/kdj.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME kdj COMPONENT kdj)

# The manual page, from kdj's own help by help2man (a Debian package that
# scripts/install-deps installs); without it there is no page to install.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(man_page ${CMAKE_CURRENT_BINARY_DIR}/kdj.1)
  add_custom_command(OUTPUT ${man_page}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kdj> -DHELP2MAN=${HELP2MAN} -DOUTPUT=${man_page}
            -DPLUGIN_FOLDER=${plugin_from_program} -DDOC_FOLDER=${KDJ_INSTALL_DOCDIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
    DEPENDS kdj ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
    COMMENT "Manual page kdj.1" VERBATIM)
  add_custom_target(kdj_man_page ALL DEPENDS ${man_page})
  install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT kdj)
else()
  message(STATUS "help2man not found: no manual page for kdj")
endif()
