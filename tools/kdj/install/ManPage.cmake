# cmake -DPROGRAM=KDJ -DHELP2MAN=PATH -DOUTPUT=kdj.1 -DPLUGIN_FOLDER=DIR -DDOC_FOLDER=DIR -P ManPage.cmake
# (the folders relative: the plug-in's to kdj's own, the docs' to the prefix)
# Writes kdj's manual page from its own help: help2man's reading of
# `kdj --help` and `kdj --version`, with each command's help as it prints it,
# so that the page says what the program says.
cmake_minimum_required(VERSION 3.25)

# Help text as roff shows it verbatim: backslashes and minus signs escaped,
# no line taken for a request.
function(as_roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# help2man would fill the examples of `kdj --help` into one paragraph: they
# are set a line each, as printed.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\nExamples:\n(.*)$" examples "${help}")
string(REGEX REPLACE "(^|\n) +" "\\1" examples "${CMAKE_MATCH_1}")
string(STRIP "${examples}" examples)
as_roff("${examples}" examples)
set(include)
if(examples)
  set(include "[=EXAMPLES]\n.nf\n${examples}\n.fi\n")
endif()
string(APPEND include "[COMMANDS]\n")
foreach(command IN ITEMS run live sample)
  execute_process(COMMAND ${PROGRAM} help ${command} OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} help ${command} failed")
  endif()
  as_roff("${help}" help)
  string(APPEND include ".SS \"kdj ${command}\"\n.nf\n${help}\n.fi\n")
endforeach()
string(APPEND include "[FILES]\n"
  ".TP\n.I ${PLUGIN_FOLDER}/KDJ.so\n"
  "From the folder of kdj's own file: the plug-in that kdj loads without \\fB\\-\\-plugin\\fR, with the host "
  "library it imports from beside it (in the build tree, KDJ.so beside kdj).\n"
  "[SEE ALSO]\n"
  "The user's guide of kdj, with the price-file rules and the exit statuses, in the installation's\n.I ${DOC_FOLDER}/docs/kdj.md\n.\n")
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(WRITE ${folder}/kdj.h2m "${include}")
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr
                        --name "runs the KDJ indicator plug-in on price files, as its host does"
                        --include ${folder}/kdj.h2m --output ${OUTPUT} ${PROGRAM}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man could not write ${OUTPUT}")
endif()
