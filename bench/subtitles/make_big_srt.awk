# Writes a large, well-formed SRT file of the shapes real files have: numbered blocks, one or two
# text lines, italics, dialogue dashes, accented letters. Usage: awk -v cues=N -f make_big_srt.awk
function stamp(ms,   h, m, s) {
    h = int(ms / 3600000); m = int(ms % 3600000 / 60000); s = int(ms % 60000 / 1000)
    return sprintf("%02d:%02d:%02d,%03d", h, m, s, ms % 1000)
}
BEGIN {
    if (cues == "") cues = 400000
    split("We need to leave before the storm reaches the harbour.|<i>Nobody told me the train was cancelled.</i>|- Where were you last night?|- Out. With friends you have never met.|Café au lait, s'il vous plaît, and the bill.|I counted every step from the door to the window.", line, "|")
    start = 1000
    for (i = 1; i <= cues; i++) {
        end = start + 1200 + (i * 37) % 2500
        printf "%d\n%s --> %s\n%s\n", i, stamp(start), stamp(end), line[1 + i % 6]
        if (i % 3 == 0) printf "%s\n", line[1 + (i + 2) % 6]
        printf "\n"
        start = end + 150 + (i * 53) % 900
    }
}
