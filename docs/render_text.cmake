# SPDX-License-Identifier: MIT
# cmake -DGROFF=<groff> -DPAGE=<page> -DOUTPUT=<file> -P render_text.cmake:
# the manual page as plain ASCII text in CR LF lines, for readers without
# man, such as Windows users. Any warning of groff's fails it. No word is
# hyphenated at a line's end (the man macros' register HY): "sev-eral" in a
# text is read as it stands.
execute_process(COMMAND "${GROFF}" -man -Tascii -rHY=0 -P-cbou -ww "${PAGE}"
  OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE} (status ${status}):\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
