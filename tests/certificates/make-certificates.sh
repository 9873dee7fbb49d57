#!/usr/bin/env bash
# Makes the tests' certificates and keys with openssl, fresh in OUTDIR (the
# build folder: nothing secret is committed):
#
#   code signing, under the test authority codesign-ca:
#     publisher            O=<PUBLISHER>, the publisher the test builds expect
#     other-publisher      O=<PUBLISHER> Ltd (a name that merely starts alike)
#     two-organizations    O=Other Vendor and O=<PUBLISHER> in one subject
#   and under an authority of its own that nobody trusts:
#     stranger-publisher   O=<PUBLISHER>
#   TLS for 127.0.0.1 and localhost (the address also as a DNS name: Wine's
#   check of a server's name matches DNS names only):
#     tls-server           under tls-ca, which the tests trust
#     tls-stranger         under tls-stranger-ca, which nobody trusts
#
# Each <name>.pem holds the certificate, <name>.key its key, and
# <name>-chain.pem the certificate followed by its authority's.
#
#   make-certificates.sh OUTDIR PUBLISHER
set -euo pipefail
out=$1
publisher=$2
mkdir -p "$out"
cd "$out"
rm -f ./*.pem ./*.key ./*.srl ./*.cnf ./*.csr

days=3650
authority() { # name common-name
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1.key" -out "$1.pem" -days "$days" -sha256 \
    -subj "/O=Notavion Tests/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}
issue() { # name authority subject extensions...
  local name=$1 ca=$2 subject=$3
  shift 3
  printf '%s\n' "$@" >"$name.cnf"
  openssl req -new -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "$subject" 2>/dev/null
  openssl x509 -req -in "$name.csr" -CA "$ca.pem" -CAkey "$ca.key" -CAcreateserial -out "$name.pem" \
    -days "$days" -sha256 -extfile "$name.cnf" 2>/dev/null
  cat "$name.pem" "$ca.pem" >"$name-chain.pem"
  rm -f "$name.csr" "$name.cnf"
}
signing=("basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature" "extendedKeyUsage=codeSigning")
serving=("basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment"
         "extendedKeyUsage=serverAuth" "subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:127.0.0.1")

authority codesign-ca "Notavion Test Code Signing Authority"
issue publisher codesign-ca "/O=$publisher/CN=$publisher" "${signing[@]}"
issue other-publisher codesign-ca "/O=$publisher Ltd/CN=$publisher" "${signing[@]}"
issue two-organizations codesign-ca "/O=Other Vendor/O=$publisher/CN=$publisher" "${signing[@]}"
authority stranger-ca "Notavion Stranger Authority"
issue stranger-publisher stranger-ca "/O=$publisher/CN=$publisher" "${signing[@]}"

authority tls-ca "Notavion Test TLS Authority"
issue tls-server tls-ca "/O=Notavion Tests/CN=127.0.0.1" "${serving[@]}"
authority tls-stranger-ca "Notavion Stranger TLS Authority"
issue tls-stranger tls-stranger-ca "/O=Notavion Tests/CN=127.0.0.1" "${serving[@]}"
rm -f ./*.srl
touch stamp
