#!/usr/bin/env bash
# Makes table.xls and table.xlsx from table.csv with a real spreadsheet program, once; the files
# are kept in the repository so the tests never need it. Needs LibreOffice
# (apt-get install --no-install-recommends libreoffice-calc-nogui).
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# CSV filter options: comma separator (44), double quotes (34), UTF-8 (76), from line 1.
for format in xls xlsx; do
  soffice -env:UserInstallation=file://"$profile" --headless \
    --infilter="CSV:44,34,76,1" --convert-to "$format" --outdir . table.csv
done
