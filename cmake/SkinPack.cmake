# Packing skin folders into 7z archives at build time (LZMA2 for every
# file, as the product's skin archive), with 7-Zip's 7zz (Debian package 7zip).
#
# notavion_pack_skin(<target> SOURCE_DIR <dir> OUTPUT <file.7z> [OPTIONS <7zz switches>...])
#   Creates the custom target <target>, which packs everything in <dir>
#   (files whose names begin with "." left out) into <file.7z>, the names
#   relative to <dir>: "mainWnd.xml" at the top, "res/mainWnd/x.png" below,
#   with folder entries. The archive is made anew (never updated in place)
#   whenever a file in <dir> changes; a file added or removed re-runs the
#   configure step first. OPTIONS go to 7zz as they stand, e.g. -ms=off for
#   one block per file. The target's property NOTAVION_SKIN_ARCHIVE holds
#   the archive's absolute path.
#
#   7zz on Linux stores "/" between folder levels (checked with 7zz 26.02);
#   SkinArchive turns it into "\\" when it opens the archive.
#
# notavion_use_skin_archive(<consumer> PACK <target> DEFINE <macro>)
#   Makes <consumer> build after the pack target <target> and defines <macro>
#   as the archive's absolute path, a UTF-8 string literal. Under Wine that
#   path names the file too: a rooted path without a drive letter is taken
#   on the current drive, and the build folder is on Wine's Z: drive, where
#   ctest runs the tests.

find_program(NOTAVION_7ZZ NAMES 7zz DOC "7-Zip (Debian package 7zip), packs the skin archives")

function(notavion_pack_skin target)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;OUTPUT" "OPTIONS" ${ARGN})
  if(NOT ARG_SOURCE_DIR OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "notavion_pack_skin(${target}): SOURCE_DIR and OUTPUT are required")
  endif()
  if(NOT NOTAVION_7ZZ)
    message(FATAL_ERROR "notavion_pack_skin(${target}): 7zz not found (apt-get install 7zip, or scripts/deps.sh)")
  endif()
  get_filename_component(_source ${ARG_SOURCE_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(_output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT IS_DIRECTORY ${_source})
    message(FATAL_ERROR "notavion_pack_skin(${target}): no folder ${_source}")
  endif()
  # Every file, so that a change to any of them re-packs; CONFIGURE_DEPENDS
  # notices files that come or go.
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${_source}/*)
  get_filename_component(_output_dir ${_output} DIRECTORY)
  add_custom_command(
    OUTPUT ${_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
    # 7zz a adds to an existing archive: a file removed from the folder
    # would stay in it.
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_output}
    # "*" is expanded by 7-Zip itself (no shell here), recursing into the
    # folders; -xr!.* leaves out dot files at any level (editor and VCS
    # files). -bd -bso0 -bsp0: no progress and no listing in the build log.
    COMMAND ${NOTAVION_7ZZ} a -t7z -m0=lzma2 ${ARG_OPTIONS} -bd -bso0 -bsp0 -xr!.* ${_output} -- *
    WORKING_DIRECTORY ${_source}
    DEPENDS ${_files}
    COMMENT "Packing skin ${_source} into ${_output}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${_output})
  set_target_properties(${target} PROPERTIES NOTAVION_SKIN_ARCHIVE ${_output})
endfunction()

function(notavion_use_skin_archive consumer)
  cmake_parse_arguments(ARG "" "PACK;DEFINE" "" ${ARGN})
  if(NOT ARG_PACK OR NOT ARG_DEFINE)
    message(FATAL_ERROR "notavion_use_skin_archive(${consumer}): PACK and DEFINE are required")
  endif()
  get_target_property(_archive ${ARG_PACK} NOTAVION_SKIN_ARCHIVE)
  if(NOT _archive)
    message(FATAL_ERROR "notavion_use_skin_archive(${consumer}): ${ARG_PACK} is not a notavion_pack_skin target")
  endif()
  add_dependencies(${consumer} ${ARG_PACK})
  target_compile_definitions(${consumer} PRIVATE ${ARG_DEFINE}="${_archive}")
endfunction()
