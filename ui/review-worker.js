// A worker of the review grid: photo files in, their reviews out, one at a time. It runs the
// page's own scripts, which publish their objects on `window`: here that is the worker itself.
'use strict';

self.window = self;
importScripts('engine.js', 'maxflow.js', 'segment.js', 'imaging.js', 'photo-files.js', 'garment-kind-model.js', 'garment-kind.js',
  'look-alike.js', 'photo-review.js');

self.onmessage = async (event) => {
  const { id, file } = event.data;
  const result = await self.QuenPhotoReview.review(file);
  self.postMessage({ id, result });
};
