// Photos of ../shared/photos that give the cut-out benchmark a garment although the previous
// lift and GrabCut agree on less than the rule asks: each was checked by eye, and the pixels
// both keep (with the previous lift's along the frame) are the garment alone, with no floor
// and no bite out of it. Most are garments GrabCut's rectangle cannot take whole (running to
// the frame, dark on a rug) or photos where one of the two also kept a sheet of paper or a
// patch of floor that the other left out. Folder/name, and what was seen.
module.exports = [
  ['dress/19e4de0d-fb90-47c2-83b4-37e3652c5a16.jpg', 'burgundy dress on tiles; the paper the previous lift kept is not in GrabCut\'s mask'],
  ['dress/3eeaf330-2460-4d7f-844f-d7254d12e587.jpg', 'blue printed dress on a patterned rug; GrabCut kept rug, the previous lift did not'],
  ['dress/46e4c390-2154-4f6f-8c6f-e7805564d929.jpg', 'printed dress filling the frame; both keep the dress alone'],
  ['hat/014b2a1b-c5a0-469b-b115-bc02b2001db5.jpg', 'white beret on a white sheet; a fleck of floor apart from it is dropped as a speck'],
  ['longsleeve/0deb9798-5e87-413f-93aa-e19017648a4b.jpg', 'dark blouse on an orange wood floor, to the left edge; the previous lift kept grain'],
  ['longsleeve/36bde3bf-3a55-4a16-baf9-d34f4f5ae19a.jpg', 'navy blazer on tiles; the paper under it that the previous lift kept is not in GrabCut\'s mask'],
  ['longsleeve/3723b671-6846-4d22-af73-fc655eb52093.jpg', 'black turtleneck on tiles; the paper beside it is not in GrabCut\'s mask'],
  ['outwear/161e35df-93d4-4b30-817e-de03c8c1d55a.jpg', 'red jacket on a hanger against a wall, the hanger to the top edge'],
  ['pants/17bebe65-17cc-42b3-885f-4e6c64a16f26.jpg', 'jeans on a hanger against a wall; the corner of the wall is in neither'],
  ['pants/24eb8ba7-065a-4493-8fa6-b3afa89751f6.jpg', 'green trousers on a white floor'],
  ['pants/2d88dcfb-2418-49fa-82b2-b5d4500ed542.jpg', 'dark trousers on a white sheet'],
  ['shirt/118fb0e8-2783-4086-b81a-d2a332fbb4f2.jpg', 'striped blue shirt on a creased white sheet'],
  ['shirt/309ead9a-2672-40b7-8a09-ab5fc6abccc0.jpg', 'denim shirt on a red sheet, to the right edge'],
  ['shirt/31315e30-2742-4f7f-8168-10a0645d2163.jpg', 'navy printed shirt on a pink rug'],
  ['shirt/4db14d3d-05ca-48b1-9257-204b447c27bb.jpg', 'pale blue shirt on a light wood floor'],
  ['shorts/3e203f7a-5b90-4b27-9303-a5634a80f015.jpg', 'printed shorts on a patterned floor'],
  ['skirt/36d30ee9-1a06-49a5-94ca-1e58f13e7dc2.jpg', 'checked skirt on a white rug, to the left edge'],
  ['skirt/92e0e80a-d72a-4bed-9ee3-84343618f0bf.jpg', 'black lace skirt on a quilted sheet'],
  ['t-shirt/0e240297-2265-411e-b386-cb59a44f98ae.jpg', 'black T-shirt on a pink shaggy rug, nearly filling the frame'],
];
