#!/bin/sh
# tally_shards.sh PROGRAM FOLDER: the saved runs that the TallyFile tests read, played once
# per ctest run. The options are those of description() in tally_file_test.cpp.
set -eu
sim=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
options="--answer patient,random --by profession,alignment,devotee"
"$sim" --games 600 --seed 4294967000 --threads 3 $options --save "$folder/whole.tally" >/dev/null
"$sim" --games 350 --seed 4294967000 $options --save "$folder/a.tally" >/dev/null
"$sim" --games 250 --seed 54 $options --save "$folder/b.tally" >/dev/null
