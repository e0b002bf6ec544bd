// What the page can learn while its wasm downloads, for the start to take without waiting: which
// renderer WebGL draws with (creating a WebGL context takes some 30 ms on a software rasterizer).
Module.grumkinWebglRenderer = (() => {
  try {
    const gl = document.createElement('canvas').getContext('webgl');
    if (!gl) return '';
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER) || '');
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return name;
  } catch (e) {
    return '';
  }
})();
