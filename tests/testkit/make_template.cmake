# Makes the template database of a ctest run: vertan-mkdb into a temporary name,
# renamed when complete, so a test never copies a half-made file.
#   cmake -DMKDB=<vertan-mkdb> -DSCRIPTS=<db/schema> -DOUT=<template.fdb> -P make_template.cmake
file(REMOVE "${OUT}" "${OUT}.part")
execute_process(COMMAND "${MKDB}" "${OUT}.part" "${SCRIPTS}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${OUT}.part")
  message(FATAL_ERROR "vertan-mkdb failed (${rc})")
endif()
file(RENAME "${OUT}.part" "${OUT}")
