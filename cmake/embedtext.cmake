# Embeds a text file into a target byte for byte, as a function returning std::string_view, so
# generated files can be written from templates kept as ordinary source files (and checked as
# such) while the library still needs no file at run time. The function is declared in HEADER.
#
#   veilcast_embed_text(TARGET veilcast_core FILE core/lua/x.lua FUNCTION xTemplate
#                       NAMESPACE veilcast::exporters HEADER ui/export/core/x.h)
#
# Run with -P, the same file writes the source: -DINPUT -DNAME -DOUTPUT -DFUNCTION -DNAMESPACE -DHEADER.

function(veilcast_embed_text)
    cmake_parse_arguments(ARG "" "TARGET;FILE;FUNCTION;NAMESPACE;HEADER" "" ${ARGN})
    get_filename_component(input ${ARG_FILE} ABSOLUTE)
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${input})
    set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${ARG_FUNCTION}.cpp)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DNAME=${name} -DOUTPUT=${output} -DFUNCTION=${ARG_FUNCTION}
                -DNAMESPACE=${ARG_NAMESPACE} -DHEADER=${ARG_HEADER} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        DEPENDS ${input} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
        COMMENT "Embedding ${ARG_FILE}"
        VERBATIM)
    # The target may live in another folder, which sees the command only through a target.
    add_custom_target(embed_${ARG_FUNCTION} DEPENDS ${output})
    add_dependencies(${ARG_TARGET} embed_${ARG_FUNCTION})
    target_sources(${ARG_TARGET} PRIVATE ${output})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    # Every byte as a hexadecimal escape, 16 to a line: no text of the file can end the literal.
    file(READ ${INPUT} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    set(lines "")
    if(digits GREATER 0)
        math(EXPR last "${digits} - 1")
        foreach(offset RANGE 0 ${last} 32)
            string(SUBSTRING "${hex}" ${offset} 32 chunk)
            string(REGEX REPLACE "(..)" "\\\\x\\1" chunk "${chunk}")
            string(APPEND lines "        \"${chunk}\"\n")
        endforeach()
    endif()
    file(WRITE ${OUTPUT}
        "// Generated from ${NAME} by embedtext.cmake; edit that file instead.\n"
        "#include \"${HEADER}\"\n\n"
        "namespace ${NAMESPACE} {\n\n"
        "std::string_view ${FUNCTION}()\n{\n"
        "    static constexpr char kText[] = \"\"\n${lines}        \"\";\n"
        "    return {kText, ${size}};\n}\n\n"
        "} // namespace ${NAMESPACE}\n")
endif()
