// Decodes the atlas pages away from the page's thread (a page's pixels take tens of milliseconds
// to read back) and hands each page's straight RGBA rows over without a copy. One page at a time,
// in the order asked, so that the first screens' pages come first.
"use strict";
let queue = Promise.resolve();
self.onmessage = (event) => { queue = queue.then(() => decode(event.data)); };

async function decode({index, blob}) {
  try {
    if (typeof OffscreenCanvas !== "function") throw new Error("no OffscreenCanvas in a worker");
    const bitmap = await createImageBitmap(blob, {premultiplyAlpha: "none", colorSpaceConversion: "none"});
    const width = bitmap.width, height = bitmap.height;
    const context = new OffscreenCanvas(width, height).getContext("2d", {willReadFrequently: true});
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    const pixels = context.getImageData(0, 0, width, height).data.buffer;
    self.postMessage({index, width, height, pixels}, [pixels]);
  } catch (e) {
    self.postMessage({index, error: String(e && e.message || e)});
  }
}
