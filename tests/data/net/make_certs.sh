#!/bin/sh
# Regenerates the TLS fixtures of the HTTP client tests: a private test authority and a server
# certificate for 127.0.0.1 signed by it. Never trusted outside the tests.
set -eu
cd "$(dirname "$0")"
days=36500
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days "$days" \
  -subj "/CN=Kavlon test authority" -keyout test_ca.key -out test_ca.pem \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=127.0.0.1" -keyout server.key -out server.csr
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
openssl x509 -req -in server.csr -CA test_ca.pem -CAkey test_ca.key -CAcreateserial \
  -days "$days" -extfile server.ext -out server.pem
rm -f server.csr server.ext test_ca.srl test_ca.key
