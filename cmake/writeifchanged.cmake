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
