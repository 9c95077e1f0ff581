# shellcheck shell=bash
# seam_clips DIR: three clips of 48 frames (1.92 s at 25 a second, a whole number of MPEG
# audio and AAC frames at 48 kHz), MPEG-1 with MPEG audio, H.264 with AAC, MPEG-1 again:
# DIR/s1.mpg, s2.mov, s3.mpg. Clip C carries its frame numbers 64 * C + N in its top half
# (eight blocks from the left, bit k light for 1) and a tone of 200 + 200 * C Hz, half as
# loud from frame 24 on (the clip's own mark of picture and sound together). Read a
# recording of them with seams.py. Needs ffmpeg. With seam_rate=50 set before, the clips
# run at 50 frames a second (0.96 s each, whole frames of both sounds too).
seam_frames=48
seam_rate=${seam_rate:-25}
seam_clip() {  # seam_clip C FILE CODECS...
  local c=$1 file=$2 secs
  shift 2
  secs=$(awk -v f="$seam_frames" -v r="$seam_rate" 'BEGIN { printf "%.2f", f / r }')
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=black:size=320x240:rate=$seam_rate:duration=$secs" \
    -f lavfi -i "aevalsrc='if(lt(t,$secs/2),0.25,0.125)*sin(2*PI*$((200 + 200 * c))*t)':s=48000:d=$secs" \
    -vf "format=gray,geq=lum='if(lt(Y,H/2),if(mod(floor((N+64*$c)/pow(2,floor(X*8/W))),2),235,64),128)',format=yuv420p" \
    "$@" "$file"
}
seam_clips() {
  local mpeg1=(-c:v mpeg1video -q:v 2 -c:a mp2 -b:a 192k -f mpeg)
  local h264=(-c:v libx264 -preset ultrafast -crf 10 -c:a aac -b:a 192k)
  seam_clip 1 "$1/s1.mpg" "${mpeg1[@]}" &&
    seam_clip 2 "$1/s2.mov" "${h264[@]}" &&
    seam_clip 3 "$1/s3.mpg" "${mpeg1[@]}"
}

# seam_record SECONDS X Y W H OUT: the screen's rectangle at 60 images a second and the null
# sink's sound (at 20 ms latency) into OUT, one recorder for both, each stamped by the wall
# clock (-copyts); started in the background, its pid in $seam_recorder. Returns once the
# recorder is encoding.
seam_record() {
  local secs=$1 x=$2 y=$3 w=$4 h=$5 out=$6 progress=$6.progress
  rm -f "$progress"
  timeout -s INT "$secs" ffmpeg -hide_banner -loglevel error -y \
    -f x11grab -draw_mouse 0 -framerate 60 -video_size "${w}x$h" -i "$DISPLAY+$x,$y" \
    -f pulse -sample_rate 48000 -channels 2 -fragment_size 3840 -i a.monitor \
    -copyts -map 0 -map 1 -c:v ffv1 -c:a pcm_s16le -progress "$progress" "$out" &
  seam_recorder=$!
  local i
  for i in $(seq 50); do
    grep -q '^frame=[1-9]' "$progress" 2>/dev/null && break
    sleep 0.1
  done
  # Its encoder loses some 50 ms of the screen as it starts.
  sleep 1
}
