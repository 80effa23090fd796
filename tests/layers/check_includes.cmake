# Fails when a file of the program includes a header of a folder above its own. Run with
# cmake -DQV_SOURCE_DIR=<tree> -P check_includes.cmake; prints every such include with its file and line.
#
# Each chain lists folders from the bottom up, separated by commas; a folder may include the headers
# of its own folder and of the folders before it in a chain that holds both. Sub-folders
# (platform/win32) belong to their top folder. An include of a folder in no chain fails too: a new
# folder gets its place here.
set(QV_LAYER_CHAINS
    # the panel program
    "resources,base,platform,protocol,pump,settings,media,panel,dialogs,saver,app,main"
    # the stand-ins for the product's other programs
    "base,platform,protocol,siblings"
)

if(NOT QV_SOURCE_DIR)
    message(FATAL_ERROR "QV_SOURCE_DIR is not set")
endif()

# The position of a folder in a chain, or -1.
function(qv_position chain folder out)
    set(list ${chain})
    list(FIND list "${folder}" index)
    set(${out} ${index} PARENT_SCOPE)
endfunction()

# Whether `from` may include a header of `to`: the same folder, or `to` before `from` in some chain.
function(qv_may_include from to out)
    set(allowed FALSE)
    set(known FALSE)
    if(from STREQUAL to)
        set(allowed TRUE)
        set(known TRUE)
    endif()
    foreach(chain IN LISTS QV_LAYER_CHAINS)
        string(REPLACE "," ";" chain "${chain}")
        qv_position("${chain}" "${from}" f)
        qv_position("${chain}" "${to}" t)
        if(t GREATER_EQUAL 0)
            set(known TRUE)
        endif()
        if(f GREATER_EQUAL 0 AND t GREATER_EQUAL 0 AND t LESS f)
            set(allowed TRUE)
        endif()
    endforeach()
    set(${out} ${allowed} PARENT_SCOPE)
    set(${out}_known ${known} PARENT_SCOPE)
endfunction()

set(folders "")
foreach(chain IN LISTS QV_LAYER_CHAINS)
    string(REPLACE "," ";" chain "${chain}")
    list(APPEND folders ${chain})
endforeach()
list(REMOVE_DUPLICATES folders)

set(violations 0)
set(checked 0)
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files RELATIVE "${QV_SOURCE_DIR}" "${QV_SOURCE_DIR}/${folder}/*.h"
         "${QV_SOURCE_DIR}/${folder}/*.cpp" "${QV_SOURCE_DIR}/${folder}/*.rc")
    foreach(file IN LISTS files)
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${QV_SOURCE_DIR}/${file}" lines)
        set(number 0)
        foreach(line IN LISTS lines)
            math(EXPR number "${number} + 1")
            if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
                continue()
            endif()
            set(target "${CMAKE_MATCH_1}")
            string(REGEX MATCH "\"[^\"]*\"" header "${line}")
            qv_may_include("${folder}" "${target}" ok)
            if(NOT ok_known)
                message("${file}:${number}: includes ${header}, but ${target}/ has no place in the order of folders")
                math(EXPR violations "${violations} + 1")
            elseif(NOT ok)
                message("${file}:${number}: includes ${header}, a header of ${target}/, which is not below ${folder}/")
                math(EXPR violations "${violations} + 1")
            endif()
        endforeach()
    endforeach()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source files found under ${QV_SOURCE_DIR}")
endif()
if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) against the order of folders, in ${checked} files")
endif()
message("${checked} files include only their own folder and the folders below it")
