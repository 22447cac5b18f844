cmake_minimum_required(VERSION 3.25)
# The dependency rule of the source tree, read from the #include lines:
#   platform/ includes nothing of core/ or a family;
#   core/ includes no family;
#   a family does not include core/main_fm.h (it talks to the main window through
#   core/mainwindow.h), nor another family, except where ALLOWED says so.
# Usage: cmake -DSOURCE_DIR=<tree> -DFAMILIES=ndfl;rsv1;... -DALLOWED=rsv1>personified
#              -P check_includes.cmake
# Every offending file and include is listed; any makes the script fail.
if(NOT SOURCE_DIR OR NOT FAMILIES)
  message(FATAL_ERROR "check_includes: SOURCE_DIR and FAMILIES are required")
endif()

set(violations "")
function(check_folder folder)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" inc "${line}")
      string(REGEX MATCH "^[^/]+" top "${inc}")
      set(bad "")
      if(folder STREQUAL "platform")
        if(top STREQUAL "core" OR top IN_LIST FAMILIES)
          set(bad "platform/ includes ${top}/")
        endif()
      elseif(folder STREQUAL "core")
        if(top IN_LIST FAMILIES)
          set(bad "core/ includes the family ${top}/")
        endif()
      else()
        if(inc STREQUAL "core/main_fm.h")
          set(bad "a family includes the main window (use core/mainwindow.h)")
        elseif(top IN_LIST FAMILIES AND NOT top STREQUAL folder
               AND NOT "${folder}>${top}" IN_LIST ALLOWED)
          set(bad "the family ${folder}/ includes the family ${top}/")
        endif()
      endif()
      if(bad)
        set(violations "${violations}\n  ${file}: #include \"${inc}\": ${bad}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_folder(platform)
check_folder(core)
foreach(family ${FAMILIES})
  check_folder(${family})
endforeach()

if(violations)
  message(FATAL_ERROR "The dependency rule is broken:${violations}")
endif()
list(LENGTH FAMILIES n)
message(STATUS "Includes follow the dependency rule (platform, core and ${n} families)")
