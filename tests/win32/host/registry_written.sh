#!/usr/bin/env bash
# registry_written.sh RUN_UNDER_WINE KXHOST.exe SCENARIO
# Runs the scenario in kxhost.exe under Wine without a settings root of its
# own, so that FieldKit writes where it writes on a user's machine, then reads
# the values back with Wine's reg query. The key is removed before and after.
set -u
run=$1 kxhost=$2 scenario=$3
key='HKEY_CURRENT_USER\VELANO\ShowDocument'
reg() { "$run" reg "$@"; }
unset KX_SETTINGS_ROOT
reg delete "$key" /f >/dev/null 2>&1
"$run" "$kxhost" run "$scenario"
status=$?
if [ $status -ne 0 ]; then
  exit $status
fi
out=$(reg query "$key" 2>&1)
status=$?
reg delete "$key" /f >/dev/null 2>&1
if [ $status -eq 77 ]; then
  echo "$out"
  exit 77
fi
echo "reg query $key:"
echo "$out"
failed=0
for value in FormHeight:400 FormWidth:300 FormTop:100 FormLeft:100; do
  name=${value%%:*} expected=${value#*:}
  if ! tr -d '\r' <<<"$out" | grep -Eq "^[[:space:]]+${name}[[:space:]]+REG_SZ[[:space:]]+${expected}\$"; then
    echo "missing: $name REG_SZ $expected"
    failed=1
  fi
done
exit $failed
