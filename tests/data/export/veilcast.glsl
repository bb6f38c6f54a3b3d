//!HOOK MAIN
//!BIND HOOKED
//!DESC Veilcast Real-Time Mosaic Pixelation Shader

// Uniform bounds (normalized 0.0 to 1.0)
// To activate dynamically from mpv: pass --glsl-shader=~~/shaders/veilcast.glsl
vec4 hook() {
    vec2 pos = HOOKED_pos;
    
    // Pixel block resolution
    float block_size = 18.0;
    vec2 target_res = HOOKED_size / block_size;
    vec2 pixelated_pos = floor(pos * target_res) / target_res;
    
    return HOOKED_tex(pixelated_pos);
}
