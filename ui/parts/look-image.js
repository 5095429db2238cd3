// The look image: a look drawn as a 1200 × 1500 card, as its board shows it, and saved as a PNG.
(function () {
  'use strict';

  const { QuenEngine, QuenStore } = window;

  function start(shell) {
    const { toast, fullPicture, isCut, fmtShort, icon, byId, layoutDef, familyHex, fmtT, messageOf, cancelled, weatherFor } = shell;
    const { flatPositions, effectiveLayout, autoSlots, lookNumber } = shell.parts.boards;

    const CARD_W = 1200;
    const CARD_H = 1500;
    const CARD_FONTS = '"Quen Couture", Montserrat, Arial, sans-serif';
    const FLAT_AREA = { x: 0.06 * CARD_W, y: 0.11 * CARD_H, w: 0.88 * CARD_W, h: 0.72 * CARD_H };
    const GRID_AREA = { x: 0.065 * CARD_W, y: 0.105 * CARD_H, w: 0.87 * CARD_W, h: 0.725 * CARD_H };
    const GRID_GAP = 0.014 * CARD_W;
    const GRID_UNIT = { w: (GRID_AREA.w - 5 * GRID_GAP) / 6, h: (GRID_AREA.h - 5 * GRID_GAP) / 6 };
    const FALLBACK_SIZE = 300;

    const roundHalfUp = (x) => Math.floor(x + 0.5);
    const cardFont = (weight, px) => `${weight} ${px}px ${CARD_FONTS}`;

    /** A decoded picture; rejects when it does not load. */
    function loadImg(url) {
      return new Promise((resolve, reject) => {
        const img = new Image();
        img.onload = () => resolve(img);
        img.onerror = () => reject(new Error('The picture could not be loaded.'));
        img.src = url;
      });
    }

    /** Letter-spaced text: each character drawn on its own, `spacing` pixels between neighbours. */
    function tracked(ctx, text, x, y, spacing, align) {
      const chars = Array.from(text);
      const advances = chars.map((ch) => ctx.measureText(ch).width);
      const width = advances.reduce((sum, a) => sum + a, 0) + spacing * Math.max(0, chars.length - 1);
      let pen = align === 'right' ? x - width : align === 'center' ? x - width / 2 : x;
      ctx.textAlign = 'left';
      chars.forEach((ch, i) => {
        ctx.fillText(ch, pen, y);
        pen += advances[i] + spacing;
      });
    }

    /** The size of a picture fitted into a box, times `scale`; it may grow. */
    function contain(iw, ih, bw, bh, scale = 1) {
      const k = Math.min(bw / iw, bh / ih) * scale;
      return { w: iw * k, h: ih * k };
    }

    const naturalSize = (img) => (img.naturalWidth && img.naturalHeight
      ? { w: img.naturalWidth, h: img.naturalHeight } : { w: FALLBACK_SIZE, h: FALLBACK_SIZE });

    function shadow(ctx, on) {
      ctx.shadowColor = on ? 'rgba(40,30,20,.26)' : 'rgba(0,0,0,0)';
      ctx.shadowBlur = on ? 30 : 0;
      ctx.shadowOffsetX = 0;
      ctx.shadowOffsetY = on ? 16 : 0;
    }

    // A piece picture that does not load stops the export; the message names the piece.
    class PictureError extends Error {}

    async function pieceImg(piece) {
      try {
        return await loadImg(await fullPicture(piece));
      } catch {
        throw new PictureError(`The image was not exported: the picture of “${piece.name}” could not be loaded. ` +
          'Replace its photo in the wardrobe and try again.');
      }
    }

    async function loadCardFonts() {
      try {
        await Promise.all(['300 50px', '500 20px', '200 40px'].map((spec) => document.fonts.load(`${spec} "Quen Couture"`)));
        await document.fonts.ready;
      } catch {
        // The card is drawn in the fallback fonts.
      }
    }

    function drawPaper(ctx) {
      ctx.fillStyle = '#efe8dc';
      ctx.fillRect(0, 0, CARD_W, CARD_H);
      const glow = ctx.createRadialGradient(0.3 * CARD_W, 0.2 * CARD_H, 10, 0.3 * CARD_W, 0.2 * CARD_H, 0.8 * CARD_W);
      glow.addColorStop(0, 'rgba(255,255,255,.5)');
      glow.addColorStop(1, 'rgba(255,255,255,0)');
      ctx.fillStyle = glow;
      ctx.fillRect(0, 0, CARD_W, CARD_H);
      const inset = 0.026 * CARD_W;
      ctx.strokeStyle = 'rgba(20,20,20,.75)';
      ctx.lineWidth = 2;
      ctx.strokeRect(inset, inset, CARD_W - 2 * inset, CARD_H - 2 * inset);
      ctx.strokeStyle = 'rgba(20,20,20,.18)';
      ctx.lineWidth = 1.5;
      ctx.strokeRect(inset + 9, inset + 9, CARD_W - 2 * inset - 18, CARD_H - 2 * inset - 18);
    }

    function drawHead(ctx, date) {
      ctx.fillStyle = '#3a362f';
      ctx.font = cardFont(500, 21);
      ctx.textBaseline = 'alphabetic';
      tracked(ctx, `Look N° ${lookNumber(date)}`.toUpperCase(), 0.07 * CARD_W, 0.068 * CARD_H, 7, 'left');
      tracked(ctx, fmtShort(date).toUpperCase(), 0.93 * CARD_W, 0.068 * CARD_H, 7, 'right');
    }

    async function drawFlatLay(ctx, list) {
      const spots = flatPositions(list).sort((a, b) => a.z - b.z);
      for (const spot of spots) {
        const img = await pieceImg(spot.piece);
        const size = naturalSize(img);
        const box = contain(size.w, size.h, (spot.w / 100) * FLAT_AREA.w, (spot.h / 100) * FLAT_AREA.h);
        ctx.save();
        ctx.translate(FLAT_AREA.x + ((spot.x + spot.w / 2) / 100) * FLAT_AREA.w,
          FLAT_AREA.y + ((spot.y + spot.h / 2) / 100) * FLAT_AREA.h);
        ctx.rotate((spot.turn * Math.PI) / 180);
        shadow(ctx, true);
        if (isCut(spot.piece)) {
          ctx.drawImage(img, -box.w / 2, -box.h / 2, box.w, box.h);
        } else {
          ctx.fillStyle = '#fbf9f4';
          ctx.fillRect(-box.w / 2 - 12, -box.h / 2 - 12, box.w + 24, box.h + 24);
          shadow(ctx, false);
          ctx.drawImage(img, -box.w / 2, -box.h / 2, box.w, box.h);
        }
        ctx.restore();
        shadow(ctx, false);
      }
    }

    function cellRect([col, row, colSpan, rowSpan]) {
      return {
        x: GRID_AREA.x + col * (GRID_UNIT.w + GRID_GAP),
        y: GRID_AREA.y + row * (GRID_UNIT.h + GRID_GAP),
        w: colSpan * GRID_UNIT.w + (colSpan - 1) * GRID_GAP,
        h: rowSpan * GRID_UNIT.h + (rowSpan - 1) * GRID_GAP,
      };
    }

    async function drawGrid(ctx, lk, layout, slots, weather) {
      const fillers = ['palette', 'weather', 'title'];
      for (const [k, cell] of layout.cells.entries()) {
        const r = cellRect(cell);
        const piece = slots[k] ? byId(slots[k]) : null;
        ctx.save();
        ctx.beginPath();
        ctx.rect(r.x, r.y, r.w, r.h);
        ctx.clip();
        if (piece) await drawPieceCell(ctx, piece, r);
        else await drawFiller(ctx, fillers.shift() || 'blank', lk, r, weather);
        ctx.restore();
        shadow(ctx, false);
      }
    }

    async function drawPieceCell(ctx, piece, r) {
      ctx.fillStyle = 'rgba(250,247,241,.72)';
      ctx.fillRect(r.x, r.y, r.w, r.h);
      const img = await pieceImg(piece);
      const size = naturalSize(img);
      const cut = isCut(piece);
      if (cut) {
        const box = contain(size.w, size.h, r.w, r.h, 0.8);
        shadow(ctx, true);
        ctx.drawImage(img, r.x + (r.w - box.w) / 2, r.y + (r.h - box.h) / 2, box.w, box.h);
        shadow(ctx, false);
      } else {
        const k = Math.max(r.w / size.w, r.h / size.h);
        ctx.drawImage(img, r.x + (r.w - size.w * k) / 2, r.y + (r.h - size.h * k) / 2, size.w * k, size.h * k);
      }
      if (shell.state.settings.captions) {
        ctx.fillStyle = cut ? '#4a453d' : '#fff';
        ctx.font = cardFont(500, 15);
        tracked(ctx, Array.from(piece.name.toUpperCase()).slice(0, 28).join(''), r.x + r.w / 2, r.y + r.h - 14, 4, 'center');
      }
    }

    async function drawFiller(ctx, kind, lk, r, weather) {
      const m = Math.min(r.w, r.h);
      const palette = (lk.palette || []).slice(0, 5);
      if (kind === 'palette' && palette.length) {
        const pw = r.w / palette.length;
        palette.forEach((family, i) => {
          ctx.fillStyle = familyHex(family);
          ctx.fillRect(r.x + i * pw, r.y, pw + 1, r.h);
        });
      } else if (kind === 'weather' && weather) {
        ctx.fillStyle = '#151515';
        ctx.fillRect(r.x, r.y, r.w, r.h);
        const wx = QuenEngine.analyseWeather(weather);
        const markup = icon(wx.icon, '#f0eadf').replace('<svg ', '<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" ');
        const img = await loadImg(`data:image/svg+xml;charset=utf-8,${encodeURIComponent(markup)}`);
        const side = 0.32 * m;
        ctx.drawImage(img, r.x + (r.w - side) / 2, r.y + 0.2 * r.h, side, side);
        ctx.fillStyle = '#f0eadf';
        ctx.font = cardFont(200, roundHalfUp(0.2 * m));
        ctx.textAlign = 'center';
        ctx.fillText(fmtT(weather.tmax), r.x + r.w / 2, r.y + 0.2 * r.h + side + 0.22 * m);
        ctx.fillStyle = '#b3aa9b';
        ctx.font = cardFont(500, 14);
        tracked(ctx, wx.label.toUpperCase(), r.x + r.w / 2, r.y + 0.86 * r.h, 4, 'center');
      } else if (kind === 'title') {
        ctx.fillStyle = '#e3dacb';
        ctx.fillRect(r.x, r.y, r.w, r.h);
        ctx.fillStyle = '#151515';
        ctx.font = cardFont(300, roundHalfUp(0.075 * m));
        tracked(ctx, (lk.name || '').toUpperCase(), r.x + r.w / 2, r.y + 0.58 * r.h, roundHalfUp(0.012 * m), 'center');
        ctx.fillStyle = '#6f685e';
        ctx.font = cardFont(500, 14);
        tracked(ctx, 'VESTROLANDE', r.x + r.w / 2, r.y + 0.36 * r.h, 5, 'center');
      } else {
        ctx.fillStyle = 'rgba(250,247,241,.45)';
        ctx.fillRect(r.x, r.y, r.w, r.h);
      }
    }

    function drawFoot(ctx, lk) {
      if (lk.name) {
        ctx.fillStyle = '#151515';
        ctx.font = cardFont(300, 50);
        tracked(ctx, lk.name.toUpperCase(), 0.07 * CARD_W, 0.9 * CARD_H, 8, 'left');
      }
      if (lk.subtitle) {
        ctx.fillStyle = '#5b554b';
        ctx.font = cardFont(500, 20);
        tracked(ctx, lk.subtitle.toUpperCase(), 0.07 * CARD_W, 0.935 * CARD_H, 6, 'left');
      }
      const dots = (lk.palette || []).slice(0, 5);
      dots.forEach((family, i) => {
        ctx.beginPath();
        ctx.arc(0.93 * CARD_W - 18 - (dots.length - 1 - i) * 46, 0.925 * CARD_H, 17, 0, 2 * Math.PI);
        ctx.fillStyle = familyHex(family);
        ctx.fill();
        ctx.strokeStyle = 'rgba(0,0,0,.25)';
        ctx.lineWidth = 1.5;
        ctx.stroke();
      });
    }

    /** "Black & ecru" gives black-ecru; a name of no ASCII letter or digit gives nothing. */
    function imageSlug(name) {
      return (name || 'look').replace(/[^A-Za-z0-9]+/g, '-').replace(/^-+|-+$/g, '').toLowerCase();
    }

    /** Draws the look as a 1200 × 1500 card, as its board shows it, and hands the PNG to the store. */
    async function exportImage(lk, layout, slots, date) {
      let data;
      try {
        await loadCardFonts();
        const canvas = document.createElement('canvas');
        canvas.width = CARD_W;
        canvas.height = CARD_H;
        const ctx = canvas.getContext('2d');
        const list = lk.items || [];
        drawPaper(ctx);
        drawHead(ctx, date);
        const drawn = layoutDef(effectiveLayout(layout, list.length));
        if (!drawn.cells.length) await drawFlatLay(ctx, list);
        else await drawGrid(ctx, lk, drawn, slots || autoSlots(list, drawn.id), weatherFor(date));
        drawFoot(ctx, lk);
        data = canvas.toDataURL('image/png');
      } catch (err) {
        toast(err instanceof PictureError ? err.message : `Export failed: ${messageOf(err)}`);
        return;
      }
      try {
        await QuenStore.saveImage(data, `Vestrolande-${date}-${imageSlug(lk.name)}.png`);
        toast('Image exported.');
      } catch (err) {
        if (!cancelled(err)) toast(`Export failed: ${messageOf(err)}`);
      }
    }

    return { exportImage };
  }

  (window.quenParts = window.quenParts || []).push({ name: 'image', start });
})();
