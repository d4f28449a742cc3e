"""pip's build of the package: the project's CMake builds the extension
module, the plug-in and the host library, and installs the package folder it
assembles, so that pip installs what the build tree imports.

In the repository this file is in the project's python/; in an sdist, beside
project/, the parts of the project that the build reads, python/ among them."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pybind11
from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = Path(__file__).resolve().parent
SDIST_PROJECT = "project"
PROJECT = HERE / SDIST_PROJECT
if not PROJECT.is_dir():
    PROJECT = HERE.parent
# setuptools' own work and CMake's stay in the project's build folder.
BUILD = PROJECT / "build"

# What the package's CMake build reads of the project, which an sdist carries:
# a library that the extension comes to link is one more folder here. Test
# suites stay behind.
PROJECT_PARTS = (
    "CMakeLists.txt",
    "python/CMakeLists.txt",
    "python/PackageLibrary.cmake",
    "python/CarrySystemLibraries.cmake",
    "python/src",
    "python/kdj",
    "cmake/BuildOptions.cmake",
    "cmake/Plugin.cmake",
    "host",
    "entry",
    "series",
    "functions",
    "indicator",
    "batch",
    "stand_in_host/CMakeLists.txt",
    "stand_in_host/library",
    "stand_in_host/application",
    "threads",
    "price_reader",
    "plugin_warnings",
)


def project_version() -> str:
    return re.search(r"project\(KDJ VERSION (\S+)", (PROJECT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    """Builds the package folder with CMake and installs it into build_lib
    whole: the module, KDJ.so, the host library and the Python files."""

    def finalize_options(self) -> None:
        super().finalize_options()
        # An editable install links to what is built here, never copies the
        # module into the source folder, where it would lack its libraries.
        self.inplace = False

    def build_extension(self, ext: Extension) -> None:
        build = Path(os.environ.get("KDJ_CMAKE_BUILD_DIR", BUILD / "python-package"))
        configure = ["cmake", "-S", str(PROJECT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                     "-DKDJ_BUILD_PYTHON=ON", "-DKDJ_BUILD_TESTS=OFF", "-DKDJ_BUILD_TOOLS=OFF",
                     "-DKDJ_INSTALL_PYTHONDIR=.",
                     # Each library linked to find the others beside itself, as
                     # in the package: no build folder's path is left in them.
                     "-DCMAKE_BUILD_WITH_INSTALL_RPATH=ON", "-DCMAKE_INSTALL_RPATH=$ORIGIN",
                     f"-DPython3_EXECUTABLE={sys.executable}", f"-Dpybind11_DIR={pybind11.get_cmake_dir()}"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "kdj_python"], check=True)
        subprocess.run(["cmake", "--install", str(build), "--component", "python",
                        "--prefix", str(Path(self.build_lib).resolve())], check=True)
        self.installed = (build / "install_manifest_python.txt").read_text().splitlines()

    def get_outputs(self) -> list:
        return sorted(set(super().get_outputs()) | set(getattr(self, "installed", [])))


class ProjectSdist(sdist):
    """The files that pip reads beside this one, and the project's parts in
    project/ (the package's files among them, so none twice)."""

    def make_release_tree(self, base_dir: str, files: list) -> None:
        super().make_release_tree(base_dir, ["pyproject.toml", "setup.py", "README.md", "LICENSE"])
        for part in PROJECT_PARTS:
            source, target = PROJECT / part, Path(base_dir, SDIST_PROJECT, part)
            if source.is_dir():
                shutil.copytree(source, target, ignore=shutil.ignore_patterns("tests", "__pycache__", "*.so"))
            else:
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(source, target)


(BUILD / "python-setuptools").mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    packages=["kdj"],
    package_dir={"kdj": os.path.relpath(PROJECT / "python" / "kdj", HERE)},
    # CMake installs the package folder whole, _version.py made from its
    # template, the type information with it.
    include_package_data=False,
    ext_modules=[Extension("kdj._kdj", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "sdist": ProjectSdist},
    options={
        "build": {"build_base": str(BUILD / "python-setuptools")},
        "egg_info": {"egg_base": str(BUILD / "python-setuptools")},
        # An editable install is a tree of links to the Python files beside
        # the libraries built for them (build/ in this folder), so that the
        # source folder holds sources only.
        "editable_wheel": {"mode": "strict"},
    },
)
