# The tests' certificates, made at build time by openssl
# (tests/certificates/make-certificates.sh) in ${NOTAVION_CERTIFICATES_DIR}:
# the code-signing authority and publishers whose signatures the stand-in
# programs carry, and the TLS authorities and servers of the certificate
# tests. Nothing secret is committed; each build folder has its own.
#
# notavion_sign(<output> <input> <certificate> [DEPENDS ...])
#   Windows builds: a custom command that writes <output>, the program
#   <input> signed (Authenticode, SHA-256, osslsigncode) with the key and
#   chain of <certificate>, one of the names the script makes.

set(NOTAVION_CERTIFICATES_DIR ${CMAKE_BINARY_DIR}/certificates)
set(_certificates_script ${CMAKE_SOURCE_DIR}/tests/certificates/make-certificates.sh)
add_custom_command(
  OUTPUT ${NOTAVION_CERTIFICATES_DIR}/stamp
  COMMAND ${_certificates_script} ${NOTAVION_CERTIFICATES_DIR} ${NOTAVION_PACKAGE_PUBLISHER}
  DEPENDS ${_certificates_script}
  COMMENT "Making the tests' certificates"
  VERBATIM)
add_custom_target(notavion_test_certificates ALL DEPENDS ${NOTAVION_CERTIFICATES_DIR}/stamp)

if(WIN32)
  find_program(NOTAVION_OSSLSIGNCODE osslsigncode REQUIRED)
endif()

function(notavion_sign output input certificate)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  get_filename_component(_name ${output} NAME)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${output}
    COMMAND ${NOTAVION_OSSLSIGNCODE} sign -h sha256 -n Notavion
            -certs ${NOTAVION_CERTIFICATES_DIR}/${certificate}-chain.pem
            -key ${NOTAVION_CERTIFICATES_DIR}/${certificate}.key
            -in ${input} -out ${output}
    DEPENDS ${input} ${NOTAVION_CERTIFICATES_DIR}/stamp ${ARG_DEPENDS}
    COMMENT "Signing ${_name} as ${certificate}"
    VERBATIM)
endfunction()
