# cmake -DIN=page -DOUT=page -DVERSION=x.y.z -P ManPageVersion.cmake: the page with the
# version in its footer, the .TH line's fourth field, which the source leaves as "pcxlens".
file(READ "${IN}" page)
set(th "\n\\.TH ([^ \n]+ [0-9]+ [^ \n]+) \"pcxlens( [^\"\n]*)?\"")
if(NOT page MATCHES "${th}")
  message(FATAL_ERROR "${IN}: no .TH line of the form .TH NAME 1 DATE \"pcxlens\"")
endif()
string(REGEX REPLACE "${th}" "\n.TH \\1 \"pcxlens ${VERSION}\"" page "${page}")
file(WRITE "${OUT}" "${page}")
