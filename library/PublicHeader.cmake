# Writes a header as a program that uses the library sees it: every header of
# the project it includes is one of the library's own, beside it.
file(READ ${SOURCE} text)
string(REGEX REPLACE "#include \"(platform|robot|mainwindow|library)/([A-Za-z]+\\.h)\"" "#include <robot/\\2>"
  text "${text}")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
