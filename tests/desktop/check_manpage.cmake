# cmake -DPROGRAM=… -DPAGE=… -DMAN=… -P check_manpage.cmake
# Every option that --help prints is in the manual page, so that the two
# cannot drift apart, and man renders the page without a warning.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
file(READ ${PAGE} page)
# man(7) writes a dash that must stay a hyphen-minus as \-.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX MATCHALL "(^|\n)  (-[a-zA-Z], )?--[a-z][a-z-]*" lines "${help}")
list(LENGTH lines count)
if(count LESS 3)
    message(FATAL_ERROR "found only ${count} options in --help:\n${help}")
endif()
foreach(line IN LISTS lines)
    string(REGEX MATCHALL "--?[a-zA-Z][a-z-]*" options "${line}")
    foreach(option IN LISTS options)
        string(REGEX MATCH "(^|[^a-zA-Z-])${option}([^a-zA-Z-]|$)" found "${page}")
        if(NOT found)
            message(FATAL_ERROR "--help lists ${option}, the manual page does not")
        endif()
    endforeach()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} --warnings -l ${PAGE}
                OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man --warnings -l ${PAGE} (status ${status}):\n${warnings}")
endif()
if(NOT rendered MATCHES "EXIT STATUS")
    message(FATAL_ERROR "the rendered page has no EXIT STATUS section:\n${rendered}")
endif()
