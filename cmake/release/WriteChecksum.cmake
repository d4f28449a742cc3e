# cmake -DFILE=PATH -DOUTPUT=SUM -P WriteChecksum.cmake
# Writes FILE's SHA-256 sum to SUM as sha256sum writes it: the hex digest, two
# blanks and the file's name.
cmake_minimum_required(VERSION 3.25)
file(SHA256 ${FILE} digest)
get_filename_component(name ${FILE} NAME)
file(WRITE ${OUTPUT} "${digest}  ${name}\n")
