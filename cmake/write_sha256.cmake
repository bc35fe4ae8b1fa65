# SPDX-License-Identifier: MIT
# Writes IMAGE's SHA-256 to OUT in the form sha256sum prints and checks ("<hex>  <name>").
file(SHA256 ${IMAGE} digest)
get_filename_component(name ${IMAGE} NAME)
file(WRITE ${OUT} "${digest}  ${name}\n")
