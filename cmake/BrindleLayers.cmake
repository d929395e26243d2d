# The layers' one rule each, checked when the project is configured: a core
# or platform-service source that includes the toolkit, the platform's user
# interface or the program fails the build at once, before any compiler could
# find the header through a neighbouring target.
function(brindle_forbid_includes target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    foreach(source ${sources})
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${dir}/${source}")
        endif()
        if(NOT EXISTS "${source}")
            continue()  # generated at build time, from data
        endif()
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            if(line MATCHES "<Q[A-Za-z]*>|\"(app|res|platform/ui)/")
                message(FATAL_ERROR "${source}: ${target} may not include ${line}: "
                    "core and platform services know nothing of the toolkit or the program")
            endif()
        endforeach()
    endforeach()
endfunction()
