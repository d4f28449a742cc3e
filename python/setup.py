"""pip's build of the package: the project's CMake builds the extension
module, the plug-in and the host library, and installs the package folder it
assembles, so that pip installs what the build tree imports."""

import os
import re
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

PACKAGE_SOURCE = Path(__file__).resolve().parent
PROJECT = PACKAGE_SOURCE.parent
# setuptools' own work and CMake's stay in the project's build folder.
BUILD = PROJECT / "build"


def project_version() -> str:
    return re.search(r"project\(KDJ VERSION (\S+)", (PROJECT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        build = Path(os.environ.get("KDJ_CMAKE_BUILD_DIR", BUILD / "python-package"))
        configure = ["cmake", "-S", str(PROJECT), "-B", str(build), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                     "-DKDJ_BUILD_PYTHON=ON", "-DKDJ_BUILD_TESTS=OFF", "-DKDJ_BUILD_TOOLS=OFF",
                     "-DKDJ_INSTALL_PYTHONDIR=.",
                     f"-DPython3_EXECUTABLE={sys.executable}"]
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "kdj_python"], check=True)
        subprocess.run(["cmake", "--install", str(build), "--component", "python",
                        "--prefix", str(Path(self.build_lib).resolve())], check=True)


(BUILD / "python-setuptools").mkdir(parents=True, exist_ok=True)
setup(
    version=project_version(),
    packages=["kdj"],
    ext_modules=[Extension("kdj._kdj", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={
        "build": {"build_base": str(BUILD / "python-setuptools")},
        "egg_info": {"egg_base": str(BUILD / "python-setuptools")},
    },
)
