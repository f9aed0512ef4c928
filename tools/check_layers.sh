#!/usr/bin/env bash
# Each folder of src/ belongs to one layer, and a file may include only its
# own layer and the layers below it (README, "Layers"). The build enforces it
# for sources; this check also covers headers that no source of their own
# layer includes. Prints offending lines and fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder  layer  layers it may include besides its own
table='
model       model
base        base       model
resources   base       model
devicelink  devicelink base model
presets     presets    devicelink base model
online      online     base model
controller  controller online presets devicelink base model
ui          ui         controller online presets devicelink base model
dialogs     views      ui controller online presets devicelink base model
editors     views      ui controller online presets devicelink base model
managers    views      ui controller online presets devicelink base model
setup       views      ui controller online presets devicelink base model
catalogue   views      ui controller online presets devicelink base model
app         app        views ui controller online presets devicelink base model
'

declare -A layer_of allowed
while read -r folder layer rest; do
  [ -z "${folder:-}" ] && continue
  layer_of[$folder]=$layer
  allowed[$folder]=" $layer $rest "
done <<< "$table"

bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  from=${file#src/}
  from=${from%%/*}
  target=$(sed -E 's/.*#\s*include\s*"([^/"]+)\/.*/\1/' <<< "$hit")
  to=${layer_of[$target]:-}
  if [ -z "${allowed[$from]:-}" ]; then
    echo "src/$from is in no layer"
    bad=1
  elif [ -n "$to" ] && [[ "${allowed[$from]}" != *" $to "* ]]; then
    echo "$hit"
    bad=1
  fi
done < <(grep -rnE '^\s*#\s*include\s*"[^/"]+/' src --include='*.h' --include='*.cpp' || true)

if [ "$bad" -ne 0 ]; then
  echo "includes above reach up a layer (tools/check_layers.sh)"
  exit 1
fi
echo "every include of src/ stays in its layer or below"
