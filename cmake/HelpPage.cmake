# Builds one help page: the page's own content (from its <h1> on) set in the
# frame every page shares (head, style sheet, navigation), so that the frame
# is written once. The page's <h1> gives its title, and its entry in the
# navigation is marked as the current page.
#
#   cmake -DFRAME=help/frame.html.in -DCONTENT=help/NAME.htm -DOUTPUT=... -P HelpPage.cmake
file(READ "${FRAME}" frame)
file(READ "${CONTENT}" content)
if(NOT content MATCHES "^<h1>([^<]*)</h1>\n")
    message(FATAL_ERROR "${CONTENT} must begin with its <h1> line")
endif()
set(title "${CMAKE_MATCH_1}")
get_filename_component(name "${CONTENT}" NAME)
string(REPLACE "<a href=\"${name}\">" "<a href=\"${name}\" aria-current=\"page\">" page "${frame}")
string(REPLACE "@TITLE@" "${title}" page "${page}")
string(REPLACE "@MAIN@" "${content}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
