# cmake -DINPUT=file -DOUTPUT=file [-DGROFF=groff] [-DUTF8=ON] -P windows_text.cmake
# Writes INPUT to OUTPUT as a Windows text file, with CR LF line ends; with GROFF given, INPUT is
# a man page and goes out formatted as plain text (no bold or underline by overstriking), as the
# Windows build's manual (the page's register windows set to 1). With UTF8, the text has letters
# outside ASCII: the page is read and formatted as UTF-8, and the file starts with UTF-8's byte
# order mark, by which Notepad and PowerShell's Get-Content know it is UTF-8 and not the ANSI
# code page.
set(device ascii)
set(input_encoding "")
if(UTF8)
  set(device utf8)
  set(input_encoding -k)
endif()
if(GROFF)
  execute_process(COMMAND ${GROFF} ${input_encoding} -man -T${device} -P-cbou -rwindows=1 ${INPUT}
    OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "groff could not format ${INPUT}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
if(UTF8)
  string(ASCII 239 187 191 byte_order_mark)
  string(PREPEND text "${byte_order_mark}")
endif()
file(WRITE ${OUTPUT} "${text}")
