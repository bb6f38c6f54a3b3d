-- Shared by the harnesses: one "key=hex" line per observation, so any bytes survive the trip.
function report(key, value)
    local hex = tostring(value):gsub(".", function(c) return string.format("%02x", c:byte()) end)
    io.write(key, "=", hex, "\n")
end
