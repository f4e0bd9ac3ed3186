# Writes a header as a program that uses the library sees it: every header of
# the project it includes is one of the library's own, beside it.
file(READ ${SOURCE} text)
string(REGEX REPLACE "#include \"(platform|turtle|view|program|library)/([A-Za-z]+\\.h)\"" "#include <robot/\\2>"
  text "${text}")
# A comment on a line of its own documents what follows it, for the reference.
string(REGEX REPLACE "(^|\n)([ ]*)// " "\\1\\2/// " text "${text}")
string(REGEX REPLACE "(^|\n)([ ]*)//\n" "\\1\\2///\n" text "${text}")
# What the header holds, for the reference's page of it; a comment that
# opens a header of includes alone is the page's text.
if(JOIN)
  string(REPLACE "#pragma once\n\n///" "#pragma once\n\n/// \\file\n/// \\brief ${BRIEF}\n///\n///"
    text "${text}")
else()
  string(REPLACE "#pragma once\n" "#pragma once\n\n/// \\file\n/// \\brief ${BRIEF}\n" text "${text}")
endif()
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${text}")
