# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

# Makes the translation template afresh from the sources with lupdate, into OUT; with TEMPLATE,
# then fails unless OUT is the same as that checked-in template.
#   cmake -DLUPDATE=... -DSOURCE_DIR=... -DOUT=... [-DTEMPLATE=...] -P template.cmake
# Places in the sources are left out, so that the template changes only when a text does. A
# fresh file, not a merge into the old one: a template holds no translations to keep.
file(REMOVE ${OUT})
execute_process(
  COMMAND ${LUPDATE} -silent -locations none -no-obsolete -source-language en
          -extensions cpp,h hueloop.cpp ui platform recorder -ts ${OUT}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status})")
endif()
if(DEFINED TEMPLATE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${TEMPLATE} ${OUT}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "translations/hueloop.ts is not what the sources mark for translation "
                        "(compare ${OUT}); bring it up to date with: "
                        "cmake --build build --target translation_template")
  endif()
endif()
