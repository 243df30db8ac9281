# tess_library(NAME DIR [EXCLUDE file...] [EXCLUDE_DIRS folder...] DEPS dep...)
# Every .cpp below DIR belongs to the library (but those below an excluded folder, which is a
# library of its own), so adding a module needs no edit here. DEPS is the layer rule: a library
# sees the headers of those it depends on and nothing else (Tools/check-layers.sh reads it).
#
# The compiler holds the rule too: a library's include path is not the project's root but a
# folder of the build tree, include/NAME, that holds only the library's own folder (as links to
# the sources, under the same path from the root: "Engine/Core/EngLog.h" keeps its name). It is
# public, so a library sees its own folder and those of the libraries it depends on, through
# others too, and an include of any other library's header is not found.
function(tess_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;EXCLUDE_DIRS;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${ex})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(include ${PROJECT_BINARY_DIR}/include/${name})
  tess_library_stage(${include} ${dir} "${ARG_EXCLUDE_DIRS}")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Stages the library's folder dir under include: the whole folder as one link, or, when a
# sub-folder is a library of its own, a folder of links to each of its entries but those.
function(tess_library_stage include dir excludedDirs)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  file(REMOVE_RECURSE ${include})
  if(NOT excludedDirs)
    get_filename_component(parent ${include}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${include}/${rel} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${include}/${rel})
  # Listed with CONFIGURE_DEPENDS, so that a new entry of the folder is staged too.
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*)
  foreach(entry IN LISTS entries)
    if(NOT entry IN_LIST excludedDirs)
      file(CREATE_LINK ${dir}/${entry} ${include}/${rel}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()
