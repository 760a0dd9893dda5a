#!/usr/bin/env bash
# Seeds for the fuzz targets, one folder each under the given folder: the real output of
# mkvextract, mkvinfo and mkvmerge for small Matroska files made here from ffmpeg lavfi sources
# (video with audio, chapters, tags and cover attachments; a mono audio file), plus a few
# hand-written files of the kinds the program reads and writes itself.
set -euo pipefail
out="$1"
mkdir -p "$out"/{tagsxml,chapters,inforeport,coverarts,inifile,lastlist,tmdbparse}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# UTF-16 LE with a byte-order mark and CR LF line ends, as the program writes its own files.
utf16() { printf '\xFF\xFE'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; }

# --- media --------------------------------------------------------------------------------------
ff -f lavfi -i testsrc=size=32x24:rate=5:duration=1 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=1 \
  -c:v mpeg4 -c:a flac -ac 2 "$work/base.mkv"
ff -f lavfi -i sine=frequency=220:sample_rate=22050:duration=1 -c:a pcm_s16le -ac 1 "$work/mono.mka"
ff -f lavfi -i testsrc=size=16x16 -frames:v 1 "$work/cover.jpg"
ff -f lavfi -i testsrc=size=8x8 -frames:v 1 "$work/small_cover.png"
cp "$work/cover.jpg" "$work/cover_land.jpeg"
printf 'not a picture' > "$work/notes.txt"

# Two editions, a hidden one, a nested atom, several titles, escapes and non-ASCII text.
printf '%s\n' '<?xml version="1.0"?>' '<Chapters>' \
  '<EditionEntry><EditionUID>11</EditionUID><EditionFlagDefault>1</EditionFlagDefault>' \
  '<ChapterAtom><ChapterUID>22</ChapterUID><ChapterTimeStart>00:00:00.000</ChapterTimeStart>' \
  '<ChapterTimeEnd>00:00:00.500</ChapterTimeEnd>' \
  '<ChapterDisplay><ChapterString>Opening &amp; &lt;titles&gt; "A"</ChapterString><ChapterLanguage>eng</ChapterLanguage></ChapterDisplay>' \
  '<ChapterDisplay><ChapterString>Vorspann äöü 漢字</ChapterString><ChapterLanguage>ger</ChapterLanguage></ChapterDisplay>' \
  '<ChapterAtom><ChapterUID>23</ChapterUID><ChapterTimeStart>00:00:00.100</ChapterTimeStart></ChapterAtom>' \
  '</ChapterAtom>' \
  '<ChapterAtom><ChapterUID>24</ChapterUID><ChapterTimeStart>00:00:00.600</ChapterTimeStart>' \
  '<ChapterFlagHidden>1</ChapterFlagHidden><ChapterFlagEnabled>0</ChapterFlagEnabled></ChapterAtom>' \
  '</EditionEntry>' \
  '<EditionEntry><EditionUID>12</EditionUID><EditionFlagHidden>1</EditionFlagHidden>' \
  '<ChapterAtom><ChapterUID>25</ChapterUID><ChapterTimeStart>00:00:00.000</ChapterTimeStart></ChapterAtom>' \
  '</EditionEntry></Chapters>' > "$work/chapters.xml"
mkvmerge --quiet -o "$work/media.mkv" --chapters "$work/chapters.xml" --no-global-tags --no-track-tags \
  --disable-track-statistics-tags \
  --attachment-mime-type image/jpeg --attach-file "$work/cover.jpg" \
  --attachment-mime-type image/png --attach-file "$work/small_cover.png" \
  --attachment-mime-type image/jpeg --attachment-description "cover, file name 'x.jpg'" \
  --attach-file "$work/cover_land.jpeg" \
  --attachment-mime-type text/plain --attachment-name "it's small_cover_land.jpg" --attach-file "$work/notes.txt" \
  "$work/base.mkv"
mkvmerge --quiet -o "$work/plain.mkv" --no-chapters --no-global-tags --no-track-tags \
  --disable-track-statistics-tags "$work/mono.mka"

# --- tags XML -----------------------------------------------------------------------------------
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
' > "$out/tagsxml/written.xml"
mkvpropedit --ui-language en_US --quiet "$work/media.mkv" -t "all:$out/tagsxml/written.xml"
mkvextract --ui-language en_US tags "$work/media.mkv" --redirect-output "$out/tagsxml/extracted.xml"

# --- chapters XML -------------------------------------------------------------------------------
mkvextract --ui-language en_US chapters "$work/media.mkv" --redirect-output "$out/chapters/extracted.xml"
# A file without chapters gives a file that holds only the byte-order mark.
mkvextract --ui-language en_US chapters "$work/plain.mkv" --redirect-output "$out/chapters/none.xml"
cp "$out/chapters/extracted.xml" "$out/tagsxml/chapters.xml"
# Written by hand: on single lines, values across lines, and cut off inside an atom.
cp "$work/chapters.xml" "$out/chapters/handwritten.xml"
printf '<Chapters>\r\n<EditionEntry>\r\n<EditionUID>1\r\n2</EditionUID>\r\n<ChapterAtom>\r\n<ChapterDisplay>\r\n<ChapterString>a\r\n<b></ChapterString>\r\n' \
  > "$out/chapters/cut.xml"

# --- mkvinfo reports ----------------------------------------------------------------------------
mkvinfo --ui-language en_US -r "$out/inforeport/media.txt" "$work/media.mkv"
mkvinfo --ui-language en_US -r "$out/inforeport/mono.txt" "$work/plain.mkv"
# Numbers as another program or a damaged report might hold them.
printf '%s\n' '+ EBML head' '+ Segment: size 1234' '|+ Segment information' '| + Duration: 01:02:03.500000000' \
  '|+ Tracks' '| + Track' '|  + Track number: 1 (track ID for mkvmerge & mkvextract: 0)' '|  + Track type: audio' \
  '|  + Codec ID: A_PCM/INT/LIT' '|  + Audio track' '|   + Sampling frequency: 44100,5' '|   + Channels: 6' \
  '|   + Bit depth: 24' '| + Track' '|  + Track type: video' '|  + Video track' '|   + Pixel width: 1920' \
  '|   + Pixel height: 1080' '|  + Codec ID: V_MPEG4/ISO/AVC' > "$out/inforeport/handwritten.txt"

# --- mkvmerge identification --------------------------------------------------------------------
mkvmerge --ui-language en_US -i "$work/media.mkv" -r "$out/coverarts/media.txt"
mkvmerge --ui-language en_US -i "$work/plain.mkv" -r "$out/coverarts/plain.txt"
printf '%s\n' "File 'x.mkv': container: Matroska" "Attachment ID 7: type 'image/jpeg', size 1 bytes, file name 'small_cover_land.JPG'" \
  "Attachment ID 3: type 'image/png', size 2 bytes, description 'a, file name 'cover.png'', file name 'cover_land.png'" \
  "Attachment ID 01: type 'image/jpeg', size 3 bytes, file name 'cover.'" \
  "Attachment ID -2: type 'image/jpeg', size 3 bytes, file name 'small_cover.jpg'" > "$out/coverarts/handwritten.txt"

# --- settings files -----------------------------------------------------------------------------
printf '%s\n' '[Display]' 'Scaling=144' 'Splash=1' '' '[Main Window]' 'Left=10' 'Top=-4' 'Width=1200' \
  '[Paths]' 'Last Folder=/home/user/Videos/Film [2001]/' 'Template Folder=/media/Ä ö/=x' '; a comment' \
  '[Empty]' '' | utf16 > "$out/inifile/velmora.ini"
printf '%s\n' '[Folders]' 'StreamPath0=/home/user/Videos/' 'StreamPath1=/srv/media/Serien/' > "$out/inifile/velmora.fav"
printf '\xEF\xBB\xBFjunk before\r\n [ Spaced ] \r\n key with blanks = value with = sign \r\n=no key\r\n[]\r\nx=1\r\n' \
  > "$out/inifile/handwritten.ini"

# --- last lists ---------------------------------------------------------------------------------
printf '%s\n' '/home/user/Videos/Film (2001).mkv' "/home/user/Videos/it's \"quoted\".mka" '/media/Ä ö/漢字.mk3d' \
  '/srv/a:b/sub.mks' | utf16 > "$out/lastlist/velmora.lastlist"
printf '/a.mkv\r/b.mkv\n\n/c.mkv' > "$out/lastlist/mixed-breaks.lastlist"

# --- the movie database's answers ---------------------------------------------------------------
t="$out/tmdbparse"
printf '%s' '{"images":{"base_url":"http://image.example/t/p/","secure_base_url":"https://image.example/t/p/","poster_sizes":["w92","w342","original"]}}' > "$t/configuration.json"
printf '%s' '{"genres":[{"id":28,"name":"Action"},{"id":12,"name":"Adventure"},{"id":10765,"name":"Sci-Fi & Fantasy"}]}' > "$t/genres.json"
printf '%s' '{"page":1,"total_pages":500,"total_results":9999,"results":[{"id":1234567,"title":"Am\u00e9lie & \"Co\"","release_date":"2001-04-25","genre_ids":[28,12],"vote_average":8.433,"original_language":"fr","poster_path":"/a.jpg"},{"id":2,"title":null,"release_date":"","genre_ids":[],"vote_average":0,"poster_path":null}]}' > "$t/search-movie.json"
printf '%s' '{"page":1,"total_pages":1,"results":[{"id":1399,"name":"Show","first_air_date":"2011-04-17","genre_ids":[18,10765],"vote_average":8.4,"original_language":"en","poster_path":"/p.jpg"}]}' > "$t/search-tv.json"
printf '%s' '{"id":550,"imdb_id":"tt0137523","overview":"Two\nlines","homepage":"","tagline":null}' > "$t/movie.json"
printf '%s' '{"id":550,"cast":[{"name":"A","character":"B"},{"name":"C","character":""}],"crew":[{"name":"D","job":"Director"},{"name":"E","job":"Screenplay"}]}' > "$t/credits.json"
printf '%s' '{"id":63056,"name":"Pilot","overview":"...","air_date":null}' > "$t/episode.json"
printf '%s' '{"id":63056,"cast":[{"name":"A","character_name":"B"}],"crew":[],"guest_stars":[{"name":"G","character":"H"}]}' > "$t/episode-credits.json"
printf '%s' '{"success":false,"status_code":7,"status_message":"Invalid API key: You must be granted a valid key."}' > "$t/error.json"
printf '%s' '[1e400,-0,0.5e-3,{"a":[true,false,null,-12.5E+2]}]' > "$t/numbers.json"
