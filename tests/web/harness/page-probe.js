// Runs in the page before its own scripts. Watches WebGL 2's draw calls: every task
// that draws counts as one frame (the game draws a whole frame in one go, from the
// browser's animation frame or a timer), kept as its start and the time its drawing
// took, so the test can read the frame times of a stretch of play; the first frame is
// said on the console. At the end of a frame, before the browser shows it, the screen's
// pixels that the test asked for are read back, as a player would look at them.
(() => {
  const frames = [];
  const wanted = [];
  let drawing = null;
  let context = null;

  function readWanted() {
    const gl = context;
    const canvas = gl.canvas;
    const scale = gl.drawingBufferWidth / canvas.clientWidth;
    const bound = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
    for (const { points, resolve } of wanted.splice(0)) {
      resolve(
        points.map(({ x, y }) => {
          const pixel = new Uint8Array(4);
          gl.readPixels(Math.round(x * scale), Math.round(gl.drawingBufferHeight - 1 - y * scale), 1, 1,
            gl.RGBA, gl.UNSIGNED_BYTE, pixel);
          return Array.from(pixel.slice(0, 3));
        }),
      );
    }
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, bound);
  }

  for (const name of ['clear', 'drawArrays', 'drawElements', 'blitFramebuffer']) {
    const original = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      if (drawing === null) {
        drawing = performance.now();
        context = this;
        // After the task's own code, the frame has been drawn.
        queueMicrotask(() => {
          if (frames.length === 0) {
            console.log(`brixel-test: first frame drawn at ${drawing.toFixed(1)} ms`);
          }
          frames.push([drawing, performance.now() - drawing]);
          if (frames.length > 20000) {
            frames.splice(0, 10000);
          }
          drawing = null;
          if (wanted.length > 0) {
            readWanted();
          }
        });
      }
      return original.apply(this, args);
    };
  }
  window.brixelProbe = {
    // [start, milliseconds of drawing] of the frames since `since`.
    framesSince: (since) => frames.filter(([start]) => start >= since),
    // The [r, g, b] of each point (CSS pixels) at the end of the next frame.
    pixels: (points) => new Promise((resolve) => wanted.push({ points, resolve })),
  };
})();
