#!/usr/bin/env bash
# The calibration report in a real browser: `quillon report` writes the page
# of a long results file (60 points, three runs, long texts) in English and
# German; headless Chromium prints it to PDF and takes a PNG of it. Every
# page must be A4, and every word on it must lie inside the page's printable
# area, so nothing is cut off; the last point and the signature line must be
# there, so nothing is lost. Skipped (exit 77) where Chromium or poppler's
# pdfinfo/pdftotext are not installed: scripts/bootstrap.sh test installs them.
# Usage: report_in_browser.sh QUILLON_BINARY RESULTS_JSON
set -euo pipefail
quillon=$1
results=$2

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ] || ! command -v pdfinfo >/dev/null || ! command -v pdftotext >/dev/null; then
  echo "SKIPPED: the report's browser test needs chromium and poppler-utils" \
    "(scripts/bootstrap.sh test installs them)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # render PAGE.html OUT.pdf OUT.png
  local flags=(--headless --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars --no-first-run
    --user-data-dir="$work/profile" --no-pdf-header-footer)
  timeout 120 "$browser" "${flags[@]}" --print-to-pdf="$2" "file://$1" >/dev/null 2>&1
  # A4 at the browser's 96 dpi: 794 x 1123 pixels.
  timeout 120 "$browser" "${flags[@]}" --window-size=794,1123 --screenshot="$3" "file://$1" \
    >/dev/null 2>&1
}

fail=0
for language in 1033 1031; do
  page="$work/report-$language.html"
  "$quillon" report "$results" --output "$page" --language "$language" >/dev/null
  render "$page" "$work/report-$language.pdf" "$work/report-$language.png"
  pdf="$work/report-$language.pdf"

  pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  if [ "${pages:-0}" -lt 2 ]; then
    echo "FAIL ($language): $pages page(s); 60 points need more than one"
    fail=1
  fi
  # Every page A4: 595 x 842 points (210 x 297 mm), within a point.
  not_a4=$(pdfinfo -f 1 -l "$pages" "$pdf" | awk '/^Page +[0-9]+ size:/ {
      if ($4 < 594 || $4 > 596 || $6 < 841 || $6 > 843) print $0 }')
  if [ -n "$not_a4" ]; then
    echo "FAIL ($language): a page is not A4: $not_a4"
    fail=1
  fi
  # Every word inside the page less a margin of 10 mm (28 pt): the page's
  # own margin is 14 mm, so a word out there was pushed off its line.
  outside=$(pdftotext -bbox "$pdf" - | awk -F'"' '/<word / {
      if ($2 < 28 || $6 > 567 || $4 < 28 || $8 > 814) print $0 }')
  if [ -n "$outside" ]; then
    echo "FAIL ($language): words outside the printable area:"
    echo "$outside" | head -5
    fail=1
  fi
  text=$(pdftotext -layout "$pdf" -)
  # The last column's heading: a table too wide for the page loses it.
  last_column=share
  [ "$language" = 1031 ] && last_column=Anteil
  for expected in "2.5+L/300" "CMM-04711" "Halle 7" "1498.6000" "6.50" "$last_column"; do
    if ! grep -qF "$expected" <<<"$text"; then
      # German pages write a decimal comma.
      if ! grep -qF "${expected//./,}" <<<"$text"; then
        echo "FAIL ($language): \"$expected\" is not on the printed pages"
        fail=1
      fi
    fi
  done
  # The PNG: a whole A4-wide picture.
  width=$(od -An -tu1 -j16 -N4 "$work/report-$language.png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  if [ "$width" != 794 ]; then
    echo "FAIL ($language): the PNG is $width pixels wide, not 794"
    fail=1
  fi
  [ -n "${QUILLON_REPORT_PNG:-}" ] && [ "$language" = 1033 ] &&
    cp "$work/report-$language.png" "$QUILLON_REPORT_PNG"
  echo "report ($language): $pages A4 pages, every word inside the printable area"
done
exit "$fail"
