# The game's libraries and the direction they may use each other in. Each library lists its
# files (sources and headers) and the libraries below it that it uses; the layer check then
# refuses, before anything compiles, an include of a header from a library it may not use,
# and any file under src/ that no library lists.
#
# A library may keep an outside library to itself (PRIVATE_LINKS): the libraries above are not
# given its include folders, and the layer check refuses an include of one of its headers
# anywhere but in the library's own sources and private headers (PRIVATE_HEADERS), which no
# other library and none of the library's public headers may include.

# quillmor_layer(<target> [EXECUTABLE] FILES <files relative to src/...>
#                [PRIVATE_HEADERS <headers only its own files include...>]
#                [USES <our libraries...>] [LINKS <outside libraries...>]
#                [PRIVATE_LINKS <outside libraries only its own files see...>])
function(quillmor_layer target)
  cmake_parse_arguments(LAYER "EXECUTABLE" "" "FILES;PRIVATE_HEADERS;USES;LINKS;PRIVATE_LINKS" ${ARGN})
  set(sources "")
  foreach(file ${LAYER_FILES} ${LAYER_PRIVATE_HEADERS})
    list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  set(compiled ${LAYER_FILES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(LAYER_PRIVATE_LINKS AND (LAYER_EXECUTABLE OR NOT compiled))
    message(FATAL_ERROR "${target}: only a library with sources keeps outside libraries to itself")
  endif()
  if(LAYER_EXECUTABLE)
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${LAYER_USES} ${LAYER_LINKS})
    add_dependencies(${target} quillmor_layer_check quillmor_link_check)
  elseif(compiled)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${LAYER_USES} ${LAYER_LINKS})
    # Still linked into what uses the library, but their compiles never see the headers.
    target_link_libraries(${target} PRIVATE ${LAYER_PRIVATE_LINKS})
    add_dependencies(${target} quillmor_layer_check)
  else()
    add_library(${target} INTERFACE ${sources})
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${LAYER_USES} ${LAYER_LINKS})
  endif()

  # What the library may include: its own files and, transitively, those of what it uses.
  set(allowed ${target})
  foreach(used ${LAYER_USES})
    get_property(below GLOBAL PROPERTY QUILLMOR_LAYER_ALLOWED_${used})
    if(NOT below)
      message(FATAL_ERROR "${target} uses ${used}, which is not a library defined before it")
    endif()
    list(APPEND allowed ${below})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY QUILLMOR_LAYER_ALLOWED_${target} ${allowed})
  set_property(GLOBAL APPEND PROPERTY QUILLMOR_LAYERS ${target})
  set_property(GLOBAL PROPERTY QUILLMOR_LAYER_FILES_${target} ${LAYER_FILES} ${LAYER_PRIVATE_HEADERS})
  set_property(GLOBAL PROPERTY QUILLMOR_LAYER_PRIVATE_${target} ${LAYER_PRIVATE_HEADERS})
  # The include folders of the libraries kept private: their headers are this library's alone.
  set(hidden "")
  foreach(link ${LAYER_PRIVATE_LINKS})
    get_target_property(folders ${link} INTERFACE_INCLUDE_DIRECTORIES)
    if(NOT folders)
      message(FATAL_ERROR "${target}: ${link} names no include folder to keep private")
    endif()
    list(APPEND hidden ${folders})
  endforeach()
  set_property(GLOBAL PROPERTY QUILLMOR_LAYER_HIDDEN_${target} ${hidden})
endfunction()

# Writes what the layers hold and may use, and checks every listed file's includes against it
# whenever one of them changes. Call once, after the last quillmor_layer.
function(quillmor_layer_check_setup)
  get_property(layers GLOBAL PROPERTY QUILLMOR_LAYERS)
  set(manifest "")
  set(depends "")
  foreach(layer ${layers})
    get_property(allowed GLOBAL PROPERTY QUILLMOR_LAYER_ALLOWED_${layer})
    get_property(files GLOBAL PROPERTY QUILLMOR_LAYER_FILES_${layer})
    get_property(private_headers GLOBAL PROPERTY QUILLMOR_LAYER_PRIVATE_${layer})
    get_property(hidden GLOBAL PROPERTY QUILLMOR_LAYER_HIDDEN_${layer})
    string(REPLACE ";" " " allowed_text "${allowed}")
    string(APPEND manifest "layer ${layer} ${allowed_text}\n")
    foreach(file ${files})
      string(APPEND manifest "file ${layer} ${file}\n")
      list(APPEND depends ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    foreach(file ${private_headers})
      string(APPEND manifest "private ${layer} ${file}\n")
    endforeach()
    foreach(folder ${hidden})
      string(APPEND manifest "hidden ${layer} ${folder}\n")
    endforeach()
  endforeach()
  # Every file there is, listed or not: one added to the folder makes the build look again, so
  # a file no library lists is refused by the next build, not only by a fresh one.
  file(GLOB_RECURSE present CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND depends ${present})
  list(REMOVE_DUPLICATES depends)
  set(manifest_file ${CMAKE_CURRENT_BINARY_DIR}/layers.txt)
  file(WRITE ${manifest_file} "${manifest}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest_file} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR}
            -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${depends} ${manifest_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking that every include points down the layers"
    VERBATIM)
  add_custom_target(quillmor_layer_check DEPENDS ${stamp})

  # The same direction in the built libraries: a call declared by hand, past the include check,
  # to a function of a library above the caller's. Whatever links the game waits for it.
  set(libraries "")
  foreach(layer ${layers})
    get_target_property(type ${layer} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND libraries ${layer})
    endif()
  endforeach()
  set(links_stamp ${CMAKE_CURRENT_BINARY_DIR}/links.checked)
  add_custom_command(OUTPUT ${links_stamp}
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/CheckLinks.sh ${CMAKE_CURRENT_BINARY_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${links_stamp}
    DEPENDS ${libraries} ${manifest_file} ${PROJECT_SOURCE_DIR}/cmake/CheckLinks.sh
    COMMENT "Checking that no library calls into one above it"
    VERBATIM)
  add_custom_target(quillmor_link_check DEPENDS ${links_stamp})
endfunction()
