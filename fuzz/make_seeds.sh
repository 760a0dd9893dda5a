#!/usr/bin/env bash
# Seeds for the tags XML fuzzer: real mkvextract output of a small Matroska file carrying nested,
# multi-line, escaped, non-ASCII, binary and targeted tags, plus the same tags as we write them.
set -euo pipefail
out="$1"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc=size=32x24:rate=5:duration=1 \
  -c:v mpeg4 "$work/base.mkv"
printf '%s\n' '<?xml version="1.0"?>' '<Chapters><EditionEntry><EditionUID>11</EditionUID><ChapterAtom>' \
  '<ChapterUID>22</ChapterUID><ChapterTimeStart>00:00:00.000</ChapterTimeStart></ChapterAtom>' \
  '</EditionEntry></Chapters>' > "$work/chapters.xml"
mkvmerge --quiet -o "$work/media.mkv" --chapters "$work/chapters.xml" --no-global-tags --no-track-tags \
  --disable-track-statistics-tags "$work/base.mkv"

printf '\xEF\xBB\xBF<?xml version="1.0" encoding="UTF-8"?>\r
<!DOCTYPE Tags SYSTEM "matroskatags.dtd">\r
<Tags>\r
  <Tag>\r
    <Targets>\r
      <TargetTypeValue>50</TargetTypeValue>\r
    </Targets>\r
    <Simple>\r
      <Name>TITLE</Name>\r
      <String>A &lt;title&gt; &amp; &quot;more&quot; \xC3\xA9\xE6\xBC\xA2 \xF0\x9F\x98\x80\r
second line</String>\r
      <TagLanguage>ger</TagLanguage>\r
      <DefaultLanguage>0</DefaultLanguage>\r
      <Simple>\r
        <Name>SUB</Name>\r
        <String>nested</String>\r
        <Simple>\r
          <Name>DEEPER</Name>\r
          <String>x</String>\r
        </Simple>\r
      </Simple>\r
    </Simple>\r
    <Simple>\r
      <Name>DATA</Name>\r
      <Binary>QUJDAP8=</Binary>\r
    </Simple>\r
  </Tag>\r
  <Tag>\r
    <Targets>\r
      <TargetTypeValue>30</TargetTypeValue>\r
      <ChapterUID>22</ChapterUID>\r
      <EditionUID>11</EditionUID>\r
    </Targets>\r
    <Simple>\r
      <Name>TITLE</Name>\r
      <String>Chapter</String>\r
    </Simple>\r
  </Tag>\r
  <Tag>\r
    <Simple>\r
      <Name>UNTARGETED</Name>\r
      <String>u</String>\r
    </Simple>\r
  </Tag>\r
</Tags>\r
' > "$out/written.xml"
mkvpropedit --ui-language en_US --quiet "$work/media.mkv" -t "all:$out/written.xml"
mkvextract --ui-language en_US tags "$work/media.mkv" --redirect-output "$out/extracted.xml"
mkvextract --ui-language en_US chapters "$work/media.mkv" --redirect-output "$out/chapters.xml"
