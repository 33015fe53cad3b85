# shellcheck shell=bash
# Sourced by the build scripts: exports Debian's compiler and linker flags with every
# hardening feature, as dpkg-buildflags gives them to a package build.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
