// Runs in the page before its own scripts. Says on the console when the first frame
// is drawn (the first WebGL draw call, reported once that animation frame is over),
// and keeps the start and length of every animation-frame callback, so the test can
// read the frame times of a stretch of play.
(() => {
  const frames = [];
  let firstDraw = null;
  for (const name of ['drawArrays', 'drawElements', 'blitFramebuffer']) {
    const original = WebGL2RenderingContext.prototype[name];
    WebGL2RenderingContext.prototype[name] = function (...args) {
      if (firstDraw === null) {
        firstDraw = performance.now();
        setTimeout(() => console.log(`brixel-test: first frame drawn at ${firstDraw.toFixed(1)} ms`), 0);
      }
      return original.apply(this, args);
    };
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) =>
    request((time) => {
      const start = performance.now();
      try {
        callback(time);
      } finally {
        frames.push([start, performance.now() - start]);
        if (frames.length > 20000) {
          frames.splice(0, 10000);
        }
      }
    });
  window.brixelProbe = {
    // [start, milliseconds spent in the callback] of the frames since `since`.
    framesSince: (since) => frames.filter(([start]) => start >= since),
  };
})();
