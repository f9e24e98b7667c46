// Two PNG images compared as the native golden images are: a pixel fails when a
// channel differs by more than `channelTolerance`, the pair when more than
// `maxFailedShare` of the pixels fail or the sizes differ. With a `shift` of N, a pixel
// also passes when an expected pixel up to N pixels away matches it, so that an outline
// moved by a pixel or two does not fail. The rectangles of `ignore` ({x, y, width,
// height} in the images' pixels) are left out. The PNGs are decoded by
// the browser itself, in a blank page of its own, so the test needs no image library.
export async function compareImages(
  context, expected, actual, { channelTolerance, maxFailedShare, shift = 0, ignore = [] },
) {
  const page = await context.newPage();
  try {
    const result = await page.evaluate(
      async ({ expected, actual, channelTolerance, shift, ignore }) => {
        const decode = async (base64) => {
          const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
          const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }), {
            colorSpaceConversion: 'none',
            premultiplyAlpha: 'none',
          });
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const context2d = canvas.getContext('2d');
          context2d.drawImage(bitmap, 0, 0);
          return { canvas, data: context2d.getImageData(0, 0, bitmap.width, bitmap.height) };
        };
        const want = await decode(expected);
        const got = await decode(actual);
        if (want.data.width !== got.data.width || want.data.height !== got.data.height) {
          return { sameSize: false };
        }
        // The expected image dimmed to grey, failing pixels in red, what is left out in blue.
        const diff = new ImageData(want.data.width, want.data.height);
        const width = want.data.width;
        const height = want.data.height;
        // The largest channel difference between the actual pixel at `at` and the
        // expected one at (x, y).
        const differenceTo = (at, x, y) => {
          const from = (y * width + x) * 4;
          let worst = 0;
          for (let channel = 0; channel < 3; ++channel) {
            worst = Math.max(worst, Math.abs(want.data.data[from + channel] - got.data.data[at + channel]));
          }
          return worst;
        };
        const matchesNearby = (at) => {
          const x = (at / 4) % width;
          const y = Math.floor(at / 4 / width);
          for (let dy = -shift; dy <= shift; ++dy) {
            for (let dx = -shift; dx <= shift; ++dx) {
              const nx = x + dx;
              const ny = y + dy;
              if (nx >= 0 && ny >= 0 && nx < width && ny < height && differenceTo(at, nx, ny) <= channelTolerance) {
                return true;
              }
            }
          }
          return false;
        };
        const ignored = (at) => {
          const x = (at / 4) % width;
          const y = Math.floor(at / 4 / width);
          return ignore.some((r) => x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
        };
        let failed = 0;
        for (let at = 0; at < want.data.data.length; at += 4) {
          if (ignored(at)) {
            diff.data.set([0, 0, 96, 255], at);
            continue;
          }
          const worst = differenceTo(at, (at / 4) % width, Math.floor(at / 4 / width));
          if (worst > channelTolerance && !matchesNearby(at)) {
            ++failed;
            diff.data.set([Math.min(255, 128 + worst), 0, 0, 255], at);
          } else {
            const grey = (want.data.data[at] + want.data.data[at + 1] + want.data.data[at + 2]) / 9;
            diff.data.set([grey, grey, grey, 255], at);
          }
        }
        want.canvas.getContext('2d').putImageData(diff, 0, 0);
        const blob = await want.canvas.convertToBlob({ type: 'image/png' });
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let binary = '';
        for (const byte of bytes) {
          binary += String.fromCharCode(byte);
        }
        return { sameSize: true, failed, pixels: want.data.width * want.data.height, diff: btoa(binary) };
      },
      { expected: expected.toString('base64'), actual: actual.toString('base64'), channelTolerance, shift, ignore },
    );
    if (!result.sameSize) {
      return { passes: false, describe: 'the images differ in size' };
    }
    const share = result.failed / result.pixels;
    return {
      passes: share <= maxFailedShare,
      diff: Buffer.from(result.diff, 'base64'),
      describe:
        `${result.failed} of ${result.pixels} pixels (${(100 * share).toFixed(3)}%) differ by more than ` +
        `${channelTolerance}/255 in a channel (at most ${(100 * maxFailedShare).toFixed(1)}% may)`,
    };
  } finally {
    await page.close();
  }
}
