# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

# The manual page renders without a word from groff (an unknown macro, an unclosed font, a line
# that cannot be broken), as lintian renders it, and whatis and apropos can read its NAME line.
# man exits 0 whatever groff says, so what counts is that nothing is said.
set(ENV{LC_ALL} C.UTF-8)
set(ENV{MANWIDTH} 80)
set(ENV{MANROFFSEQ} "")
execute_process(COMMAND ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${PAGE}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  message(FATAL_ERROR "man --warnings ${PAGE} (status ${status}):\n${said}")
endif()
execute_process(COMMAND ${LEXGROG} ${PAGE} RESULT_VARIABLE status OUTPUT_VARIABLE whatis
                ERROR_VARIABLE whatis)
if(NOT status EQUAL 0 OR NOT whatis MATCHES "\"hueloop - [^\"]+\"")
  message(FATAL_ERROR "lexgrog cannot read the page's NAME line: ${whatis}")
endif()
