# Delay-loaded system libraries (Windows). A library Windows does not keep
# among its KnownDLLs is looked for first in the program's own folder when
# the program imports it at its start; delay-loaded, it is loaded at the
# first call of one of its functions, by its full path in the system folder
# (src/platform/win32/SystemLibraries.cpp). Every such library is linked as
# delay::<name>, never by its plain name: the import-table check of the
# tests (tests/imports) fails on a library imported at the start that is not
# a KnownDLL.
#
# The delay-load import library is made at configure time from the
# toolchain's own import library (cmake/delay_import.py), so that it names
# every function the DLL has.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_delay_machine i386:x86-64)
else()
  set(_delay_machine i386)
endif()

function(notavion_delay_import name dll)
  set(_import_lib /usr/${MINGW_TRIPLE}/lib/lib${name}.a)
  set(_output ${CMAKE_BINARY_DIR}/delayload/lib${name}_delay.a)
  if(NOT EXISTS ${_output} OR ${_import_lib} IS_NEWER_THAN ${_output}
     OR ${CMAKE_SOURCE_DIR}/cmake/delay_import.py IS_NEWER_THAN ${_output})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delayload)
    execute_process(
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/delay_import.py
              ${MINGW_TRIPLE}-nm ${MINGW_TRIPLE}-dlltool ${_delay_machine} ${_import_lib} ${dll} ${_output}
      RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "Could not make the delay-load library of ${dll} from ${_import_lib}")
    endif()
  endif()
  add_library(delay_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(delay_${name} PROPERTIES IMPORTED_LOCATION ${_output})
  add_library(delay::${name} ALIAS delay_${name})
endfunction()

foreach(_pair wtsapi32:wtsapi32.dll netapi32:netapi32.dll winhttp:winhttp.dll urlmon:urlmon.dll
              crypt32:crypt32.dll bcrypt:bcrypt.dll winmm:winmm.dll wintrust:wintrust.dll
              secur32:secur32.dll oleacc:oleacc.dll)

  string(REPLACE ":" ";" _parts ${_pair})
  list(GET _parts 0 _name)
  list(GET _parts 1 _dll)
  notavion_delay_import(${_name} ${_dll})
endforeach()
