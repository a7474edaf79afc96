# The catalogue of the pieces (catalogue.tsv: a header line naming the columns, then one row per
# piece in the gallery's order, fields split by tabs), read for the whole build. PIECES lists the
# pieces' executables; PIECE_<piece>_<COLUMN> holds each field of a piece's row, e.g.
# PIECE_Kallo0_TITLE. Editing the catalogue configures the build again.
set(PIECES_CATALOGUE ${CMAKE_CURRENT_LIST_DIR}/catalogue.tsv)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PIECES_CATALOGUE})

file(STRINGS ${PIECES_CATALOGUE} lines ENCODING UTF-8)
set(columns)
set(PIECES)
# The lines are taken one by one: list(POP_FRONT) and the like would split a field at its
# semicolons.
foreach(row IN LISTS lines)
    if(NOT columns)
        string(REPLACE "\t" ";" columns "${row}")
        foreach(needed piece id title comment description flashes line)
            if(NOT needed IN_LIST columns)
                message(FATAL_ERROR "${PIECES_CATALOGUE}: no column \"${needed}\" in the header")
            endif()
        endforeach()
        continue()
    endif()
    string(REGEX MATCH "^[^\t]*" piece "${row}")
    set(rest "${row}")
    foreach(column IN LISTS columns)
        if(NOT rest MATCHES "^([^\t]+)(\t(.*))?$")
            message(FATAL_ERROR "${PIECES_CATALOGUE}: the row \"${row}\" has no ${column}")
        endif()
        string(TOUPPER ${column} COLUMN)
        set(PIECE_${piece}_${COLUMN} "${CMAKE_MATCH_1}")
        set(rest "${CMAKE_MATCH_3}")
    endforeach()
    if(NOT rest STREQUAL "")
        message(FATAL_ERROR "${PIECES_CATALOGUE}: the row \"${row}\" has more fields than the header")
    endif()
    list(APPEND PIECES ${piece})
endforeach()
