# SPDX-FileCopyrightText: 2026 The Hueloop developers
#
# SPDX-License-Identifier: MIT

# Everything a desktop and man look for after `cmake --install`, each in its standard place.
set(expected
  bin/hueloop
  share/man/man1/hueloop.1
  share/applications/org.hueloop.Hueloop.desktop
  share/metainfo/org.hueloop.Hueloop.metainfo.xml
  share/icons/hicolor/scalable/apps/org.hueloop.Hueloop.svg)
# The translations, where the metainfo's <translation type="qt">hueloop</translation> says.
foreach(language de fr)
  list(APPEND expected share/hueloop/translations/hueloop_${language}.qm)
endforeach()
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/org.hueloop.Hueloop.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${STAGE}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The desktop entry and the metainfo name the same application, and the icon the entry names
# is the one installed.
file(READ ${STAGE}/share/applications/org.hueloop.Hueloop.desktop entry)
file(READ ${STAGE}/share/metainfo/org.hueloop.Hueloop.metainfo.xml metainfo)
if(NOT entry MATCHES "\nIcon=org.hueloop.Hueloop\n" OR NOT entry MATCHES "\nExec=hueloop\n")
  message(FATAL_ERROR "the desktop entry does not start hueloop with its icon")
endif()
if(NOT metainfo MATCHES "<id>org.hueloop.Hueloop</id>"
   OR NOT metainfo MATCHES "<launchable type=\"desktop-id\">org.hueloop.Hueloop.desktop</launchable>")
  message(FATAL_ERROR "the metainfo does not name the application and its desktop entry")
endif()
