# Packing skin folders into 7z archives at build time (LZMA2 for every
# file, as the product's skin archive), with 7-Zip's 7zz (Debian package 7zip).
#
# notavion_pack_skin(<target> SOURCE_DIR <dir> OUTPUT <file.7z> [FILES ...] [OPTIONS <7zz switches>...])
#   Creates the custom target <target>, which packs everything in <dir>
#   (files whose names begin with "." left out) into <file.7z>, the names
#   relative to <dir>: "mainWnd.xml" at the top, "res/mainWnd/x.png" below,
#   with folder entries. The archive is made anew (never updated in place)
#   whenever a file in <dir> changes; a file added or removed re-runs the
#   configure step first. OPTIONS go to 7zz as they stand, e.g. -ms=off for
#   one block per file. The target's property NOTAVION_SKIN_ARCHIVE holds
#   the archive's absolute path.
#
#   FILES [<pattern>...] [TO <folder> <pattern>...]...
#     Packs only the files the patterns name, not the whole folder: each
#     pattern is a file name or a wildcard (file(GLOB), one folder level)
#     relative to <dir>; the files it matches land in the archive at the
#     top, or in <folder> after a TO, under their own file names. They are
#     copied into a staging folder, which is emptied first, and packed from
#     there, so the archive holds exactly the files listed, whatever else
#     lies in <dir>. A pattern that matches nothing, and two files that
#     would get the same archive name, stop the configure step. Wildcards
#     are matched again when files come or go; a change to any listed file,
#     or to the list, re-packs.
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
  cmake_parse_arguments(ARG "" "SOURCE_DIR;OUTPUT" "OPTIONS;FILES" ${ARGN})
  if(NOT ARG_SOURCE_DIR OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "notavion_pack_skin(${target}): SOURCE_DIR and OUTPUT are required")
  endif()
  if("FILES" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "notavion_pack_skin(${target}): FILES names no file")
  endif()
  if(NOT NOTAVION_7ZZ)
    message(FATAL_ERROR "notavion_pack_skin(${target}): 7zz not found (apt-get install 7zip, or scripts/deps.sh)")
  endif()
  get_filename_component(_source ${ARG_SOURCE_DIR} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(_output ${ARG_OUTPUT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT IS_DIRECTORY ${_source})
    message(FATAL_ERROR "notavion_pack_skin(${target}): no folder ${_source}")
  endif()
  get_filename_component(_output_dir ${_output} DIRECTORY)
  # -bd -bso0 -bsp0: no progress and no listing in the build log.
  set(_7zz ${NOTAVION_7ZZ} a -t7z -m0=lzma2 ${ARG_OPTIONS} -bd -bso0 -bsp0)

  if(NOT DEFINED ARG_FILES)
    # Every file, so that a change to any of them re-packs; CONFIGURE_DEPENDS
    # notices files that come or go.
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${_source}/*)
    add_custom_command(
      OUTPUT ${_output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_output_dir}
      # 7zz a adds to an existing archive: a file removed from the folder
      # would stay in it.
      COMMAND ${CMAKE_COMMAND} -E rm -f ${_output}
      # "*" is expanded by 7-Zip itself (no shell here), recursing into the
      # folders; -xr!.* leaves out dot files at any level (editor and VCS
      # files).
      COMMAND ${_7zz} -xr!.* ${_output} -- *
      WORKING_DIRECTORY ${_source}
      DEPENDS ${_files}
      COMMENT "Packing skin ${_source} into ${_output}"
      VERBATIM)
  else()
    # The archive name of every listed file, checked for clashes; the files
    # grouped by the archive folder they land in ("." for the top).
    set(_stage ${CMAKE_CURRENT_BINARY_DIR}/${target}.stage)
    set(_folder .)
    set(_folders "")
    set(_names "")
    set(_files "")
    set(_listing "")
    set(_expect_folder FALSE)
    foreach(_item IN LISTS ARG_FILES)
      if(_expect_folder)
        string(REGEX REPLACE "^/+|/+$" "" _folder "${_item}")
        if(_folder STREQUAL "" OR _folder MATCHES "(^|/)\\.\\.?(/|$)|\\\\")
          message(FATAL_ERROR "notavion_pack_skin(${target}): TO needs a relative folder with \"/\" between levels, not \"${_item}\"")
        endif()
        set(_expect_folder FALSE)
        continue()
      elseif(_item STREQUAL "TO")
        set(_expect_folder TRUE)
        continue()
      endif()
      file(GLOB _matched CONFIGURE_DEPENDS LIST_DIRECTORIES false ${_source}/${_item})
      # Dot files (editor and VCS files) are never packed.
      list(FILTER _matched EXCLUDE REGEX "/\\.[^/]*$")
      if(NOT _matched)
        message(FATAL_ERROR "notavion_pack_skin(${target}): \"${_item}\" matches no file in ${_source}")
      endif()
      list(SORT _matched)
      foreach(_file IN LISTS _matched)
        get_filename_component(_name ${_file} NAME)
        if(NOT _folder STREQUAL ".")
          set(_name ${_folder}/${_name})
        endif()
        string(TOLOWER "${_name}" _key)
        if(_key IN_LIST _names)
          message(FATAL_ERROR "notavion_pack_skin(${target}): two files would be packed as ${_name} (names are found ignoring letter case)")
        endif()
        list(APPEND _names "${_key}")
        list(APPEND _files ${_file})
        list(FIND _folders "${_folder}" _group)
        if(_group EQUAL -1)
          list(LENGTH _folders _group)
          list(APPEND _folders ${_folder})
        endif()
        list(APPEND _group_${_group} ${_file})
        string(APPEND _listing "${_name} <- ${_file}\n")
      endforeach()
    endforeach()
    if(_expect_folder)
      message(FATAL_ERROR "notavion_pack_skin(${target}): TO without a folder")
    endif()
    if(NOT _files)
      message(FATAL_ERROR "notavion_pack_skin(${target}): FILES names no file")
    endif()
    # The list as a file that changes only when the list does: a file
    # dropped from it re-packs with any generator, not only those that
    # compare command lines.
    file(WRITE ${_stage}.list.in "${_listing}")
    configure_file(${_stage}.list.in ${_stage}.list COPYONLY)
    set(_make_dirs "")
    set(_copies "")
    set(_group 0)
    foreach(_folder IN LISTS _folders)
      list(APPEND _make_dirs ${_stage}/${_folder})
      list(APPEND _copies COMMAND ${CMAKE_COMMAND} -E copy ${_group_${_group}} ${_stage}/${_folder})
      math(EXPR _group "${_group} + 1")
    endforeach()
    add_custom_command(
      OUTPUT ${_output}
      # Emptied first, so that a file dropped from the list or deleted
      # does not stay behind in the archive.
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${_stage}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_make_dirs} ${_output_dir}
      ${_copies}
      COMMAND ${CMAKE_COMMAND} -E rm -f ${_output}
      # The staging folder is emptied above, so it cannot be the working
      # folder of the whole command: chdir for 7zz alone.
      COMMAND ${CMAKE_COMMAND} -E chdir ${_stage} ${_7zz} ${_output} -- *
      DEPENDS ${_files} ${_stage}.list
      COMMENT "Packing the skin files listed for ${target} into ${_output}"
      VERBATIM)
  endif()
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

# notavion_embed_skin(<consumer> PACK <target> [ICON <file.ico>] [MANIFEST <file>])
#   Builds the archive of the pack target <target> into <consumer>.
#   Windows: a resource script compiled by windres holds the archive as
#   resource type "ZIPRES", id 147, language 2052 (Chinese, Simplified),
#   where the windows look for their skin; with ICON, the icon as resource
#   145; with MANIFEST, the application manifest as resource 1 of type 24.
#   Elsewhere: the archive's bytes are linked into <consumer> and
#   registered as the same resource (platform/Resources.h), so that
#   platform::LoadModuleResource(L"ZIPRES", 147) finds them on both. Either
#   way the consumer is rebuilt when the archive changes.
function(notavion_embed_skin consumer)
  cmake_parse_arguments(ARG "" "PACK;ICON;MANIFEST" "" ${ARGN})
  if(NOT ARG_PACK)
    message(FATAL_ERROR "notavion_embed_skin(${consumer}): PACK is required")
  endif()
  get_target_property(_archive ${ARG_PACK} NOTAVION_SKIN_ARCHIVE)
  if(NOT _archive)
    message(FATAL_ERROR "notavion_embed_skin(${consumer}): ${ARG_PACK} is not a notavion_pack_skin target")
  endif()
  add_dependencies(${consumer} ${ARG_PACK})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${consumer}.skin)
  if(WIN32)
    # windres reads "\" in a quoted name as an escape: every path is written
    # with "/".
    set(_script "// Generated by notavion_embed_skin.\n")
    set(_depends ${_archive})
    if(ARG_ICON)
      get_filename_component(_icon ${ARG_ICON} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      string(APPEND _script "145 ICON \"${_icon}\"\n")
      list(APPEND _depends ${_icon})
    endif()
    if(ARG_MANIFEST)
      get_filename_component(_manifest ${ARG_MANIFEST} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      string(APPEND _script "1 24 \"${_manifest}\"\n")
      list(APPEND _depends ${_manifest})
    endif()
    string(APPEND _script "LANGUAGE 4, 2\n147 ZIPRES \"${_archive}\"\n")
    file(WRITE ${_dir}/skin.rc.in "${_script}")
    configure_file(${_dir}/skin.rc.in ${_dir}/skin.rc COPYONLY)
    target_sources(${consumer} PRIVATE ${_dir}/skin.rc)
    set_source_files_properties(${_dir}/skin.rc PROPERTIES OBJECT_DEPENDS "${_depends}")
  else()
    # .incbin takes the file as it stands at assembly time; OBJECT_DEPENDS
    # re-assembles when it changes.
    file(WRITE ${_dir}/EmbeddedSkin.cpp.in
"// Generated by notavion_embed_skin: the bytes of ${_archive},
// registered as resource \"ZIPRES\" 147 of this program.
#include \"platform/Resources.h\"

extern \"C\" const unsigned char notavion_embedded_skin_begin[];
extern \"C\" const unsigned char notavion_embedded_skin_end[];
asm(\".pushsection .rodata\\n\"
    \".global notavion_embedded_skin_begin\\n\"
    \"notavion_embedded_skin_begin:\\n\"
    \".incbin \\\"${_archive}\\\"\\n\"
    \".global notavion_embedded_skin_end\\n\"
    \"notavion_embedded_skin_end:\\n\"
    \".popsection\\n\");

namespace {
const platform::LinkedResource kSkinArchive(
    L\"ZIPRES\", 147,
    {notavion_embedded_skin_begin, static_cast<size_t>(notavion_embedded_skin_end - notavion_embedded_skin_begin)});
}  // namespace
")
    configure_file(${_dir}/EmbeddedSkin.cpp.in ${_dir}/EmbeddedSkin.cpp COPYONLY)
    target_sources(${consumer} PRIVATE ${_dir}/EmbeddedSkin.cpp)
    set_source_files_properties(${_dir}/EmbeddedSkin.cpp PROPERTIES OBJECT_DEPENDS ${_archive})
  endif()
endfunction()
