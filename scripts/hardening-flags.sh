# Sourced by the build scripts: exports Debian's compiler and linker flags with every
# hardening feature, as dpkg-buildflags gives them to a package build.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Debian 12's dpkg-buildflags does not add these yet; later releases do, with the
# same option, and hardening-check already asks for them.
case $(dpkg --print-architecture) in
  amd64 | i386) export DEB_CXXFLAGS_MAINT_APPEND="-fstack-clash-protection -fcf-protection" ;;
esac
eval "$(dpkg-buildflags --export=sh)"
