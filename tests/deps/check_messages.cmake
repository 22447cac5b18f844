cmake_minimum_required(VERSION 3.25)
# One way from a database error to a message: a window says a refused save or delete
# through core/dbrefusal.h (or ShowDbError, DbErrorMessage), which put the cause in the
# user's words and say a lost connection once. No statement of the core or a family
# hands an exception's own text to a message box, and no window opens a QMessageBox of
# its own (its Latin "OK" and its place differ from the program's messages).
# Usage: cmake -DSOURCE_DIR=<tree> -DFOLDERS=core;ndfl;... -P check_messages.cmake
if(NOT SOURCE_DIR OR NOT FOLDERS)
  message(FATAL_ERROR "check_messages: SOURCE_DIR and FOLDERS are required")
endif()

set(violations "")
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(file ${files})
    file(READ "${SOURCE_DIR}/${file}" content)
    # Comments say nothing to the user; brackets would group list items.
    string(REGEX REPLACE "//[^\n]*" "" content "${content}")
    string(REPLACE "[" "(" content "${content}")
    string(REPLACE "]" ")" content "${content}")
    string(REPLACE "\\" "/" content "${content}")
    # Each statement (up to its ";") is one list item.
    foreach(statement IN LISTS content)
      string(REGEX REPLACE "[ \t\r\n]+" " " statement "${statement}")
      if(statement MATCHES "QMessageBox")
        set(violations "${violations}\n  ${file}: a QMessageBox of its own:${statement}")
      elseif(statement MATCHES "(ShowError|ShowMessage|ShowInfo|AskYesNo) ?\\("
             AND statement MATCHES "([^A-Za-z0-9_](e|db|dbe|err|error|ex) ?(\\.|->) ?(text|what) ?\\( ?\\)|ExceptionMessage ?\\()")
        set(violations "${violations}\n  ${file}: an exception's own text in a message:${statement}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Say database errors through core/dbrefusal.h (DbErrorMessage), not by their own text:${violations}")
endif()
message(STATUS "No message box takes an exception's own text (${FOLDERS})")
