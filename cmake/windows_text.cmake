# cmake -DINPUT=file -DOUTPUT=file [-DGROFF=groff] -P windows_text.cmake
# Writes INPUT to OUTPUT as a Windows text file, with CR LF line ends; with GROFF given, INPUT is
# a man page and goes out formatted as plain text (no bold or underline by overstriking), as the
# Windows build's manual (the page's register windows set to 1).
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rwindows=1 ${INPUT}
    OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not format ${INPUT}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
