// JPEGs of about 100 KB drawn as noise in the page, so that they do not compress away: stand-ins
// for stored photos of a realistic size.
async function photoBytes(browser, count) {
  const page = await browser.newPage();
  const urls = await page.evaluate((n) => Array.from({ length: n }, (_, k) => {
    const canvas = document.createElement('canvas');
    canvas.width = 480;
    canvas.height = 480;
    const ctx = canvas.getContext('2d');
    const image = ctx.createImageData(480, 480);
    for (let i = 0; i < image.data.length; i++) image.data[i] = (i * 2654435761 + k * 97) % 251;
    ctx.putImageData(image, 0, 0);
    return canvas.toDataURL('image/jpeg', 0.8);
  }), count);
  await page.close();
  return urls.map((url) => Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

module.exports = { photoBytes };
