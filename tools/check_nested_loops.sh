#!/usr/bin/env bash
# Every nested loop (a blocking message box, runModalLoop, a synchronous file
# chooser or menu) runs inside the dialog runner or a PageModalScope, so the
# shell changes no page under it and a lost device or a close ends it. This
# lists the places in src/ that start one and fails on any place, or any
# further call in a place, that the allowed list below does not hold. Each
# allowed place was read and keeps the rule; a new one is added only once it
# does. showMessageBoxAsync and launchAsync start no nested loop.
set -euo pipefail
cd "$(dirname "$0")/.."

calls='showMessageBox|runModalLoop|runDispatchLoopUntil|showModalDialog|showOkCancelBox|showYesNoBox|showYesNoCancelBox|browseForFileToOpen|browseForFileToSave|browseForDirectory|browseForMultipleFilesToOpen|browseForFilesOrDirectories|browseForMultipleFilesOrDirectories'

# count  file  call  (why it keeps the rule)
allowed='
8 src/dialogs/ProgramDialogRunner.cpp runModalLoop      the runner: PageHoldingRunner holds the page around each
1 src/dialogs/ProgramDialogRunner.cpp runDispatchLoopUntil  the chooser of the runner: held as the others, ended with its stand-in
1 src/app/ProgramDialogs.cpp runModalLoop               the shell blocking helper: MainComponent::runBlocking holds the page
1 src/managers/ManagerWindows.cpp runModalLoop          ManagerWindows::runAlert: a PageModalScope around the loop
1 src/ui/widgets/popupmenu/BrevPopupMenu.cpp runModalLoop  the synchronous menu: a PageModalScope around the loop
'

declare -A limit
while read -r count file call _; do
  [ -z "${count:-}" ] && continue
  limit["$file $call"]=$count
done <<<"$allowed"

# Code only: whole-line comments and the text after // are not calls.
found=$(grep -rnoE "\b($calls) *\(" src --include=*.cpp --include=*.h \
  | grep -v "showMessageBoxAsync" \
  | while IFS=: read -r file line match; do
      text=$(sed -n "${line}p" "$file")
      code=${text%%//*}
      case "$code" in *"${match%% *}"*) echo "$file ${match%%[ (]*}" ;; esac
    done | sort | uniq -c)

status=0
while read -r count file call; do
  [ -z "${count:-}" ] && continue
  allowedCount=${limit["$file $call"]:-0}
  if [ "$count" -gt "$allowedCount" ]; then
    echo "$file: $count $call (allowed $allowedCount): run it through dialogs::runner() or inside a PageModalScope"
    status=1
  fi
done <<<"$found"
[ $status -eq 0 ] && echo "nested loops: every place keeps the rule"
exit $status
