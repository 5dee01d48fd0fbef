# Debian packages for the setup scripts (sourced, not run): apt is asked only
# for what is missing, and its package lists are read at most once per run.

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# apt_update: reads the package lists unless this run has read them since
# apt_lists_changed was called.
apt_lists_read=no
apt_update() {
  if [ "$apt_lists_read" = no ]; then
    $SUDO apt-get update -q
    apt_lists_read=yes
  fi
}
apt_lists_changed() { apt_lists_read=no; }

# install_missing PACKAGE...: installs the packages not installed yet.
install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    apt_update
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}
