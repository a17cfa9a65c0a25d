# The generated files' common steps.

# Writes `text` into `file` only when the file holds something else, so that a configuration
# that makes the same file again rebuilds nothing.
function(kvz_write_if_changed file text)
    set(old "")
    if(EXISTS "${file}")
        file(READ "${file}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${file}" "${text}")
    endif()
endfunction()

# Reads the project's JSON file `json_file` into `json_out`, and the length of its list
# `member` into `count_out`; the configuration runs again when the file changes. Stops, naming
# the file, where `member` is not a list (of `what`).
function(kvz_read_json_list json_file member what json_out count_out)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${json_file}")
    file(READ "${json_file}" json)
    string(JSON count ERROR_VARIABLE unreadable LENGTH "${json}" ${member})
    if(unreadable)
        message(FATAL_ERROR "${json_file}: not a list of ${what}: ${unreadable}")
    endif()
    set(${json_out} "${json}" PARENT_SCOPE)
    set(${count_out} "${count}" PARENT_SCOPE)
endfunction()
