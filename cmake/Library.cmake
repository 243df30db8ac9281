# tess_library(NAME DIR [EXCLUDE file...] [EXCLUDE_DIRS folder...] [INTERNAL header...]
#              DEPS dep...)
# Every .cpp below DIR belongs to the library (but those below an excluded folder, which is a
# library of its own), so adding a module needs no edit here. DEPS is the layer rule: a library
# sees the headers of those it depends on and nothing else (Tools/check-layers.sh reads it).
# INTERNAL names headers (paths below DIR) that only the library's own files include.
#
# The compiler holds the rule too: a library's include path is not the project's root but a
# folder of the build tree, include/NAME, that holds only the library's own folder (as links to
# the sources, under the same path from the root: "Engine/Core/EngLog.h" keeps its name). It is
# public, so a library sees its own folder and those of the libraries it depends on, through
# others too, and an include of any other library's header is not found. An internal header is
# left out of that folder and linked, under the same path, into internal/NAME, which is on the
# library's own include path only: for every other library it is not found either.
function(tess_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;EXCLUDE_DIRS;INTERNAL;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${dir}/${ex})
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${ex}/")
  endforeach()
  set(include ${PROJECT_BINARY_DIR}/include/${name})
  set(hidden ${ARG_EXCLUDE_DIRS} ${ARG_INTERNAL})
  tess_library_stage(${include} ${dir} "${hidden}")
  set(internal ${PROJECT_BINARY_DIR}/internal/${name})
  tess_library_stage_internal(${internal} ${dir} "${ARG_INTERNAL}")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${include} ${PROJECT_BINARY_DIR}/generated)
    if(ARG_INTERNAL)
      target_include_directories(${name} PRIVATE ${internal})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${include} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Stages the library's folder dir under include, leaving out the hidden paths below it (the
# sub-folders that are libraries of their own, the internal headers).
function(tess_library_stage include dir hidden)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  file(REMOVE_RECURSE ${include})
  tess_library_stage_folder(${include}/${rel} ${dir} "${hidden}")
endfunction()

# Stages the folder dir at the path at: the whole folder as one link, or, when a path below it
# is hidden, a folder of links to each of its entries but the hidden ones, those holding a
# hidden path staged in turn.
function(tess_library_stage_folder at dir hidden)
  if(NOT hidden)
    get_filename_component(parent ${at} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir} ${at} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${at})
  # Listed with CONFIGURE_DEPENDS, so that a new entry of the folder is staged too.
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*)
  foreach(entry IN LISTS entries)
    if(entry IN_LIST hidden)
      continue()
    endif()
    set(below "")
    foreach(path IN LISTS hidden)
      string(FIND "${path}" "${entry}/" found)
      if(found EQUAL 0)
        string(LENGTH "${entry}/" skip)
        string(SUBSTRING "${path}" ${skip} -1 rest)
        list(APPEND below ${rest})
      endif()
    endforeach()
    if(below)
      tess_library_stage_folder(${at}/${entry} ${dir}/${entry} "${below}")
    else()
      file(CREATE_LINK ${dir}/${entry} ${at}/${entry} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# Links each internal header of the library's folder dir under internal, at its path from the
# root.
function(tess_library_stage_internal internal dir headers)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  file(REMOVE_RECURSE ${internal})
  foreach(header IN LISTS headers)
    if(NOT EXISTS ${dir}/${header})
      message(FATAL_ERROR "${dir}: no internal header ${header}")
    endif()
    get_filename_component(parent ${internal}/${rel}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${dir}/${header} ${internal}/${rel}/${header} SYMBOLIC)
  endforeach()
endfunction()
